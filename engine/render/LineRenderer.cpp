/*
 * Turns a polyline into triangles in view space. BuildMesh places the points, gives each a width
 * and tinted colour by its share of the length, and hands them to BuildStrip, which makes one quad
 * per segment or per texture repeat. Draw calls BuildMesh, fades the vertices, culls by their
 * bounding box and asks for a raster of about the size seen on screen. Both read the material
 * through activeMaterial, so the private copy that material() makes replaces the shared one once
 * it exists.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Pieces one segment may be cut into by texture repeats (a very long tiled line).
constexpr int kMaxPiecesPerSegment = 2048;
}

// Appends to v and idx without clearing them; the indices count from the vertices already there.
// Quads of neighbouring segments share no vertices.
void BuildStrip(const std::vector<StripPoint>& pts, const Affine2& toView, bool textured, bool tile, Vec2 scale,
                Vec2 offset, std::vector<DrawVertex>& v, std::vector<int>& idx) {
  if (pts.size() < 2) return;
  std::vector<float> dist(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) dist[i] = dist[i - 1] + Vec2::Distance(pts[i - 1].position, pts[i].position);
  float total = dist.back();
  // When tiling, u follows world distance: with scale.x 2, a point 1.5 units along gets u = 3.
  // When stretching, it follows the share of the total length instead.
  auto uAt = [&](float d) {
    float t = tile ? d : (total > 0 ? d / total : 0);
    return t * scale.x + offset.x;
  };
  auto piece = [&](Vec2 a, Vec2 b, Vec2 n, float wa, float wb, Color ca, Color cb, float ua, float ub) {
    int base = static_cast<int>(v.size());
    v.push_back(MakeVertex(toView.Apply(a + n * (wa / 2)), ca, {ua, 0}));
    v.push_back(MakeVertex(toView.Apply(b + n * (wb / 2)), cb, {ub, 0}));
    v.push_back(MakeVertex(toView.Apply(b - n * (wb / 2)), cb, {ub, 1}));
    v.push_back(MakeVertex(toView.Apply(a - n * (wa / 2)), ca, {ua, 1}));
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const StripPoint &A = pts[i], &B = pts[i + 1];
    float len = dist[i + 1] - dist[i];
    // Coincident points have no direction, and dividing by their distance would spoil the normal.
    if (len < 1e-6f) continue;
    Vec2 dir = (B.position - A.position) / len;
    Vec2 n{-dir.y, dir.x};
    if (!textured) {
      piece(A.position, B.position, n, A.width, B.width, A.color, B.color, 0, 0);
      continue;
    }
    float ua = uAt(dist[i]), ub = uAt(dist[i + 1]);
    // Cut where the texture repeats: every integer u.
    std::vector<float> cuts{0};
    if (ub != ua) {
      float lo = std::min(ua, ub), hi = std::max(ua, ub);
      // Only integers strictly between the ends become cuts: u from 0.5 to 2.5 gives first 1 and
      // last 2, cut at t = 0.25 and 0.75.
      int first = static_cast<int>(std::floor(lo)) + 1, last = static_cast<int>(std::ceil(hi)) - 1;
      if (last - first + 1 > kMaxPiecesPerSegment) last = first + kMaxPiecesPerSegment - 1;
      for (int m = first; m <= last; ++m) cuts.push_back((static_cast<float>(m) - ua) / (ub - ua));
      // With a negative scale u falls along the segment, so the cuts were added in descending t.
      std::sort(cuts.begin(), cuts.end());
    }
    cuts.push_back(1);
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      float ta = cuts[c], tb = cuts[c + 1];
      if (tb - ta < 1e-7f) continue;
      float pa = ua + (ub - ua) * ta, pb = ua + (ub - ua) * tb;
      // The midpoint tells which repeat the piece lies in, whichever way u runs. A piece from 3
      // down to 2 has midpoint 2.5, so k = 2 and u runs from 1 to 0; the floor of its start would
      // give 0 to -1.
      float k = std::floor((pa + pb) / 2);
      piece(Vec2::Lerp(A.position, B.position, ta), Vec2::Lerp(A.position, B.position, tb), n,
            Mathf::LerpUnclamped(A.width, B.width, ta), Mathf::LerpUnclamped(A.width, B.width, tb),
            Color::Lerp(A.color, B.color, ta), Color::Lerp(A.color, B.color, tb), pa - k, pb - k);
    }
  }
}

void LineRenderer::SetPositionCount(int n) { points.resize(static_cast<size_t>(std::max(n, 0))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vec3{};
}

// The copy is made once, so later changes to sharedMaterial no longer reach this renderer. The
// renderer keeps ownership of the returned pointer.
Material* LineRenderer::material() {
  if (!_own) {
    _own = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    if (!_own->mainTexture) _own->mainTexture = texture;
  }
  return _own.get();
}

const Material* LineRenderer::activeMaterial() const { return _own ? _own.get() : sharedMaterial.get(); }

void LineRenderer::BuildMesh(const Affine2& worldToView, std::vector<DrawVertex>& vertices,
                             std::vector<int>& indices) const {
  if (points.size() < 2) return;
  const Material* mat = activeMaterial();
  // Draw repeats this choice for its raster; the two must agree, or the uvs would belong to
  // another picture.
  const Sprite* tex = mat && mat->mainTexture ? mat->mainTexture.get() : texture.get();
  Color tint = color * (mat ? mat->color : Color::White());
  std::vector<StripPoint> strip(points.size());
  // Lengths are measured after this transform but widths are not scaled by it, so a scaled
  // transform lengthens a local line without thickening it.
  Affine2 m = useWorldSpace ? Affine2{} : transform()->WorldMatrix();
  float total = 0;
  std::vector<float> dist(points.size(), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    strip[i].position = m.Apply(points[i].xy());
    if (i > 0) total = dist[i] = dist[i - 1] + Vec2::Distance(strip[i - 1].position, strip[i].position);
  }
  for (size_t i = 0; i < points.size(); ++i) {
    // If all points coincide, the index gives the share instead of a division by zero; at least
    // two points are present here.
    float t = total > 0 ? dist[i] / total : static_cast<float>(i) / static_cast<float>(points.size() - 1);
    strip[i].width = Mathf::LerpUnclamped(startWidth, endWidth, t);
    strip[i].color = Color::Lerp(startColor, endColor, t) * tint;
  }
  Vec2 scale = mat ? mat->mainTextureScale : Vec2{1, 1};
  Vec2 offset = mat ? mat->mainTextureOffset : Vec2{};
  BuildStrip(strip, worldToView, tex != nullptr, textureMode == LineTextureMode::Tile, scale, offset, vertices,
             indices);
}

void LineRenderer::Draw(DrawContext& ctx) const {
  if (!ctx.list || points.size() < 2) return;
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  BuildMesh(ctx.worldToView, v, idx);
  if (v.empty()) return;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (auto& p : v) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    p.a = static_cast<uint8_t>(p.a * Mathf::Clamp01(ctx.alpha));
  }
  Vec2 box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (!ctx.Visible(box)) return;
  const Material* mat = activeMaterial();
  const Sprite* tex = mat && mat->mainTexture ? mat->mainTexture.get() : texture.get();
  std::shared_ptr<const Raster> raster;
  if (tex) {
    // Size of one repeat of the picture on screen.
    float ppu = ctx.worldToView.ApplyVector({1, 0}).Magnitude();
    float width = std::max(startWidth, endWidth) * ppu;
    // A tiled repeat covers 1 / |scale.x| units: at 100 pixels per unit and scale 2 that is 50
    // pixels. Otherwise the longer side of the bounding box stands for the line's length.
    float along = (textureMode == LineTextureMode::Tile && mat && mat->mainTextureScale.x != 0)
                      ? ppu / std::fabs(mat->mainTextureScale.x)
                      : std::max(x1 - x0, y1 - y0);
    raster = ctx.SpriteRaster(*tex, along, width);
  }
  ctx.list->AddTriangles(raster, v.data(), v.size(), idx.data(), idx.size(), ctx.clip);
}

void LineRenderer::Reflect(Fields<LineRenderer>& f) {
  f("positions", &LineRenderer::points)("useWorldSpace", &LineRenderer::useWorldSpace)(
      "startWidth", &LineRenderer::startWidth)("endWidth", &LineRenderer::endWidth)(
      "startColor", &LineRenderer::startColor)("endColor", &LineRenderer::endColor)(
      "textureMode", &LineRenderer::textureMode)("material", &LineRenderer::sharedMaterial)(
      "texture", &LineRenderer::texture);
}
GLASSFALL_COMPONENT(LineRenderer)

}  // namespace engine
