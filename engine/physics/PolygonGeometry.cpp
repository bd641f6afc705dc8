/*
 * Stateless routines over vertex lists: area and centroid sums, convexity tests, hulls, cleaning,
 * clipping and convex splitting. The longest path is DecomposeConvex: it cleans the outline, hands
 * it back whole if it is already convex and small enough, and otherwise cuts ears into triangles
 * and merges these again across shared edges. Cutting and merging work on indices into the cleaned
 * vertices, so shared edges match exactly. The signs of cross products decide most questions, and
 * the ear, merge and containment tests rely on counter-clockwise order.
 */
#include "engine/physics/PolygonGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {

namespace {
// Twice the signed area of the triangle, positive when c lies left of the line from a to b: (0,0),
// (1,0), (0,1) gives 1.
float Cross3(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - a); }

// A turn this small relative to the edge lengths counts as straight.
bool Straight(Vec2 a, Vec2 b, Vec2 c) {
  Vec2 ab = b - a, bc = c - b;
  float cr = Vec2::Cross(ab, bc);
  // The dot product tells a straight pass from a spike: (0,0), (2,0), (1,0) has cross product 0
  // but dot product -2, so its tip still counts as a corner.
  return std::fabs(cr) <= 1e-6f * ab.Magnitude() * bc.Magnitude() && Vec2::Dot(ab, bc) > 0;
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Inclusive: a vertex on the edge of an ear blocks it (keeps the split valid).
  return Cross3(a, b, p) >= 0 && Cross3(b, c, p) >= 0 && Cross3(c, a, p) >= 0;
}

bool ConvexIndices(const std::vector<int>& poly, const Polygon& v) {
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = v[static_cast<size_t>(poly[i])], b = v[static_cast<size_t>(poly[(i + 1) % n])],
         c = v[static_cast<size_t>(poly[(i + 2) % n])];
    Vec2 ab = b - a, bc = c - b;
    // Slight right turns within the tolerance pass, so rounding on collinear vertices does not
    // stop a merge.
    if (Vec2::Cross(ab, bc) < -1e-6f * ab.Magnitude() * bc.Magnitude()) return false;
  }
  return true;
}

// Vertices that count toward the limit: straight-through ones are dropped later.
int CornerCount(const std::vector<int>& poly, const Polygon& v) {
  int count = 0;
  size_t n = poly.size();
  // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
  for (size_t i = 0; i < n; ++i)
    if (!Straight(v[static_cast<size_t>(poly[(i + n - 1) % n])], v[static_cast<size_t>(poly[i])],
                  v[static_cast<size_t>(poly[(i + 1) % n])]))
      ++count;
  return count;
}
// Whether two edges that share no vertex cross or touch.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  float d1 = Cross3(c, d, a), d2 = Cross3(c, d, b), d3 = Cross3(a, b, c), d4 = Cross3(a, b, d);
  // Each segment's ends must lie strictly on opposite sides of the other. A zero means an end on
  // the other's line and is left to the touching test below.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSegment = [](Vec2 p, Vec2 q, Vec2 r) {  // r on pq, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
         (d4 == 0 && onSegment(a, b, d));
}

bool SelfCrossing(const Polygon& v) {
  size_t n = v.size();
  // Starting j at i + 2 skips the next edge, which shares a vertex, and visits each pair once.
  // With four vertices only the pairs 0-2 and 1-3 are tested.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsMeet(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) return true;
    }
  return false;
}
}  // namespace

float SignedArea(const Polygon& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& w = p[(i + 1) % n];
    // Products are taken in double, since large nearly equal terms would cancel badly in float.
    // The unit square sums to 2 and is halved to 1; clockwise order gives -1.
    a += static_cast<double>(u.x) * w.y - static_cast<double>(w.x) * u.y;
  }
  return static_cast<float>(a * 0.5);
}

Vec2 Centroid(const Polygon& p) {
  if (p.empty()) return {};
  double cx = 0, cy = 0, a = 0;
  Vec2 o = p[0];  // relative to a vertex: fewer cancellations far from the origin
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    Vec2 u = p[i] - o, w = p[(i + 1) % n] - o;
    double cr = static_cast<double>(u.x) * w.y - static_cast<double>(w.x) * u.y;
    a += cr;
    cx += (u.x + w.x) * cr;
    cy += (u.y + w.y) * cr;
  }
  // Here a is twice the area. With almost none the division below would blow up, so the mean of
  // the vertices stands in.
  if (std::fabs(a) < 1e-18) {
    Vec2 s;
    for (Vec2 q : p) s += q;
    return s / static_cast<float>(p.size());
  }
  // Either orientation works, because the sums and a change sign together. For the unit square
  // from (0,0), cx is 3 and a is 2, giving 3 / 6 = 0.5.
  return {o.x + static_cast<float>(cx / (3 * a)), o.y + static_cast<float>(cy / (3 * a))};
}

bool IsConvex(const Polygon& p) {
  size_t n = p.size();
  if (n < 3) return false;
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 ab = p[(i + 1) % n] - p[i], bc = p[(i + 2) % n] - p[(i + 1) % n];
    float cr = Vec2::Cross(ab, bc);
    // Signed turning angles add up to one full turn for a convex outline; a five-pointed star
    // drawn in one stroke makes two. The angle is added before the straightness test so that a
    // spike's half turn counts as well.
    turning += std::atan2(static_cast<double>(cr), static_cast<double>(Vec2::Dot(ab, bc)));
    if (std::fabs(cr) <= 1e-6f * ab.Magnitude() * bc.Magnitude()) continue;
    int s = cr > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  // Turns that all agree but wind round more than once (a star) are not convex.
  return sign != 0 && std::fabs(std::fabs(turning) - 2 * 3.14159265358979) < 1e-3;
}

Polygon ConvexHull(std::vector<Vec2> pts) {
  // The hull is built by sweeping left to right for the lower chain and back for the upper one,
  // which needs this order, with ties in x settled by y.
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return {};
  Polygon hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross3(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The bound t keeps the way back from popping the finished lower chain. The decrement in the
  // condition makes it start at the second-last point, as the last is already on the hull.
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross3(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The way back ends on the starting point again, so the final entry is dropped. Collinear input
  // such as (0,0), (1,0), (2,0) leaves two points and returns empty.
  hull.resize(k - 1);
  if (hull.size() < 3) return {};
  return hull;
}

Polygon Clean(const Polygon& p, float weld) {
  Polygon out;
  out.reserve(p.size());
  float weld2 = weld * weld;
  for (Vec2 v : p) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    // The distance is measured from the last kept vertex, so a run of tiny steps is welded until
    // it has moved farther than weld.
    if (!out.empty() && (v - out.back()).SqrMagnitude() <= weld2) continue;
    out.push_back(v);
  }
  while (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= weld2) out.pop_back();
  // Drop straight-through and spike vertices until none is left.
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      size_t n = out.size();
      Vec2 a = out[(i + n - 1) % n], b = out[i], c = out[(i + 1) % n];
      Vec2 ab = b - a, bc = c - b;
      float cr = Vec2::Cross(ab, bc);
      // No dot product test here, unlike Straight: spikes must go too. Removing one vertex can
      // flatten its neighbours, hence the repeated passes.
      if (std::fabs(cr) <= 1e-6f * ab.Magnitude() * bc.Magnitude()) {
        out.erase(out.begin() + static_cast<long>(i));
        changed = true;
        // At i = 0 this wraps round and the loop's increment brings it back to 0, so the vertex
        // that moved into this slot is tested next.
        --i;
      }
    }
  }
  if (out.size() < 3) return {};
  if (SignedArea(out) < 0) std::reverse(out.begin(), out.end());
  return out;
}

// Pieces are appended to out, which is not cleared, and a false result can still leave pieces
// there.
bool DecomposeConvex(const Polygon& input, int maxVertices, std::vector<Polygon>& out) {
  maxVertices = std::max(3, maxVertices);
  Polygon v = Clean(input);
  if (v.empty()) return true;  // nothing with an area: no pieces, and no error
  if (IsConvex(v) && static_cast<int>(v.size()) <= maxVertices) {
    out.push_back(v);
    return true;
  }
  // Checked separately because ear clipping can run to the end even on a crossing outline; the
  // result is combined on return.
  bool crossing = SelfCrossing(v);
  // Ear clipping into triangles (indices into v).
  std::vector<std::vector<int>> pieces;
  std::vector<int> ring(v.size());
  for (size_t i = 0; i < v.size(); ++i) ring[i] = static_cast<int>(i);
  bool ok = true;
  while (ring.size() > 3) {
    size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
      Vec2 a = v[static_cast<size_t>(ia)], b = v[static_cast<size_t>(ib)], c = v[static_cast<size_t>(ic)];
      if (Cross3(a, b, c) <= 0) continue;  // reflex or flat corner
      bool blocked = false;
      for (size_t j = 0; j < n && !blocked; ++j) {
        int k = ring[j];
        if (k == ia || k == ib || k == ic) continue;
        Vec2 q = v[static_cast<size_t>(k)];
        // An outline may pass through the same point twice. Such a twin of an ear's corner would
        // block it under the inclusive triangle test, so it is skipped.
        if (q == a || q == b || q == c) continue;
        blocked = PointInTriangle(q, a, b, c);
      }
      if (blocked) continue;
      pieces.push_back({ia, ib, ic});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      // The ring has shrunk, so n and i are stale: the search starts over.
      break;
    }
    if (!clipped) {
      ok = false;  // crossing edges: no ear left
      break;
    }
  }
  if (ok && ring.size() == 3 && Cross3(v[static_cast<size_t>(ring[0])], v[static_cast<size_t>(ring[1])],
                                       v[static_cast<size_t>(ring[2])]) > 0)
    pieces.push_back(ring);
  // Merge neighbours across shared diagonals while the union stays convex and small enough.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        auto& A = pieces[i];
        auto& B = pieces[j];
        for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
          int a0 = A[ai], a1 = A[(ai + 1) % A.size()];
          for (size_t bi = 0; bi < B.size(); ++bi) {
            // Both pieces are counter-clockwise, so a shared edge runs in opposite directions in
            // them. A = {0,1,2} and B = {0,2,3} meet at a0 = 2, a1 = 0, and the union becomes
            // {0,1,2,3}.
            if (B[bi] != a1 || B[(bi + 1) % B.size()] != a0) continue;
            // A: ... a0 a1 ...; B: ... a1 a0 ...: walk A from a1 round to a0, then B's part between.
            std::vector<int> m;
            for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(ai + 1 + k) % A.size()]);  // a1 ... a0
            for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(bi + k) % B.size()]);      // after a0 in B
            if (ConvexIndices(m, v) && CornerCount(m, v) <= maxVertices) {
              A = std::move(m);
              // The erase shifts later pieces and leaves B unusable. Setting merged ends the loops
              // and the search restarts; A stays valid because i < j.
              pieces.erase(pieces.begin() + static_cast<long>(j));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
  for (auto& piece : pieces) {
    Polygon poly;
    size_t n = piece.size();
    for (size_t k = 0; k < n; ++k) {
      Vec2 prev = v[static_cast<size_t>(piece[(k + n - 1) % n])], cur = v[static_cast<size_t>(piece[k])],
           next = v[static_cast<size_t>(piece[(k + 1) % n])];
      // Straight vertices are dropped only now, since during merging they could still be the end
      // of a shared edge.
      if (!Straight(prev, cur, next)) poly.push_back(cur);
    }
    if (poly.size() >= 3) out.push_back(std::move(poly));
  }
  return ok && !crossing;
}

Polygon ClipHalfPlane(const Polygon& convex, Vec2 normal, float limit) {
  Polygon out;
  ClipHalfPlane(convex, normal, limit, out);
  return out;
}

void ClipHalfPlane(const Polygon& convex, Vec2 normal, float limit, Polygon& out) {
  out.clear();
  size_t n = convex.size();
  if (n == 0) return;
  // Cutting a convex polygon with one line adds at most one vertex.
  out.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = convex[i], b = convex[(i + 1) % n];
    float da = Vec2::Dot(normal, a) - limit, db = Vec2::Dot(normal, b) - limit;
    if (da <= 0) out.push_back(a);
    // Strict signs keep a vertex lying exactly on the line from being added twice; the test above
    // already took it.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      // With da = -1 and db = 3, t is 0.25: the cut lies a quarter of the way from a to b.
      float t = da / (da - db);
      out.push_back(a + (b - a) * t);
    }
  }
  // A polygon that merely touches the half-plane at a corner or edge leaves fewer than 3 vertices
  // and counts as empty.
  if (out.size() < 3) out.clear();
}

bool ContainsConvex(const Polygon& convex, Vec2 point) {
  size_t n = convex.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    if (Cross3(convex[i], convex[(i + 1) % n], point) < 0) return false;
  return true;
}

}  // namespace engine::geometry
