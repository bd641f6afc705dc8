#include "engine/fracture/FractureGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::fracture {

namespace {

bool Inside(const std::vector<geometry::Polygon>& pieces, Vec2 p) {
  for (const auto& piece : pieces)
    if (geometry::ContainsConvex(piece, p)) return true;
  return false;
}

}  // namespace

std::vector<geometry::Polygon> SplitOutline(const geometry::Polygon& outline, int extraPoints, RandomStream& random) {
  std::vector<geometry::Polygon> out;
  std::vector<geometry::Polygon> pieces;
  geometry::DecomposeConvex(outline, 1 << 20, pieces);  // convex pieces of any size: cells are clipped to each
  if (pieces.empty()) return out;
  float area = 0;
  Vec2 lo = pieces[0][0], hi = pieces[0][0];
  for (const auto& piece : pieces) {
    area += geometry::SignedArea(piece);
    for (Vec2 v : piece) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
  }
  Vec2 size = hi - lo;
  float span = std::max(size.x, size.y);
  // Sites: the centroid, then random points inside, kept apart so no two cells degenerate.
  std::vector<Vec2> sites;
  Vec2 c = geometry::Centroid(geometry::Clean(outline));
  if (Inside(pieces, c)) sites.push_back(c);
  float minGap2 = (span * 1e-3f) * (span * 1e-3f);
  extraPoints = std::clamp(extraPoints, 0, kMaxExtraPoints);
  int wanted = extraPoints + static_cast<int>(sites.size());
  for (int tries = 0; static_cast<int>(sites.size()) < wanted && tries < 200 * (extraPoints + 1); ++tries) {
    Vec2 p{random.Range(lo.x, hi.x), random.Range(lo.y, hi.y)};
    if (!Inside(pieces, p)) continue;
    bool apart = std::all_of(sites.begin(), sites.end(), [&](Vec2 s) { return (s - p).SqrMagnitude() > minGap2; });
    if (apart) sites.push_back(p);
  }
  if (sites.empty()) return pieces;
  float minArea = std::fabs(area) * 1e-6f;
  std::vector<size_t> order(sites.size());
  geometry::Polygon scratch;
  for (size_t i = 0; i < sites.size(); ++i) {
    // Nearest sites first: once a site is more than twice the cell's reach
    // away, its bisector and every later one miss the cell.
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      float da = (sites[a] - sites[i]).SqrMagnitude(), db = (sites[b] - sites[i]).SqrMagnitude();
      return da < db || (da == db && a < b);
    });
    std::vector<geometry::Polygon> parts;
    for (const auto& piece : pieces) {
      geometry::Polygon cell = piece;
      for (size_t j : order) {
        if (j == i) continue;
        if (cell.empty()) break;
        float reach2 = 0;
        for (Vec2 v : cell) reach2 = std::max(reach2, (v - sites[i]).SqrMagnitude());
        if ((sites[j] - sites[i]).SqrMagnitude() > 4 * reach2) break;
        // Keep the side nearer to site i: Dot(x, sj - si) <= Dot((si + sj) / 2, sj - si).
        Vec2 n = sites[j] - sites[i];
        float limit = Vec2::Dot((sites[i] + sites[j]) * 0.5f, n);
        geometry::ClipHalfPlane(cell, n, limit, scratch);
        std::swap(cell, scratch);
      }
      cell = geometry::Clean(cell);
      if (cell.size() >= 3 && geometry::SignedArea(cell) > minArea) parts.push_back(std::move(cell));
    }
    // In a concave outline a cell can span several convex pieces: parts whose
    // union is convex (its hull adds no area) become one fragment again.
    for (bool merged = true; merged && parts.size() > 1;) {
      merged = false;
      for (size_t a = 0; a < parts.size() && !merged; ++a)
        for (size_t b = a + 1; b < parts.size() && !merged; ++b) {
          std::vector<Vec2> both = parts[a];
          both.insert(both.end(), parts[b].begin(), parts[b].end());
          geometry::Polygon hull = geometry::Clean(geometry::ConvexHull(both));
          float sum = geometry::SignedArea(parts[a]) + geometry::SignedArea(parts[b]);
          if (!hull.empty() && geometry::SignedArea(hull) <= sum * (1 + 1e-5f)) {
            parts[a] = std::move(hull);
            parts.erase(parts.begin() + static_cast<long>(b));
            merged = true;
          }
        }
    }
    for (auto& part : parts) out.push_back(std::move(part));
  }
  return out;
}

}  // namespace engine::fracture
