/*
 * Draws a list of local points as a filled triangle fan, tinted and faded by the context's alpha.
 * With a sprite, the texture coordinates come from uvs or, failing that, from each point's place
 * on the sprite. Draw transforms the points, culls by their bounding box and submits one batch.
 */
#include "engine/render/PolygonRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

// The local origin lies on the pivot: with a width of 2 and pivot.x 0.5, x = 1 gives u = 1. An
// empty sprite gives zero instead of a division by zero.
Vec2 PolygonRenderer::UvOf(const Sprite& sprite, Vec2 p) {
  Vec2 size = sprite.worldSize();
  if (size.x <= 0 || size.y <= 0) return {};
  return {p.x / size.x + sprite.pivot.x, p.y / size.y + sprite.pivot.y};
}

void PolygonRenderer::Draw(DrawContext& ctx) const {
  if (points.size() < 3 || !ctx.list) return;
  Affine2 m = ctx.worldToView * transform()->WorldMatrix();
  Color c = color;
  c.a *= ctx.alpha;
  if (c.a <= 0) return;
  std::shared_ptr<const Raster> raster;
  if (sprite) {
    Vec2 size = sprite->worldSize();
    float w = m.ApplyVector({size.x, 0}).Magnitude(), h = m.ApplyVector({0, size.y}).Magnitude();
    raster = ctx.SpriteRaster(*sprite, w, h);
  }
  // A uvs list of another length is ignored as a whole.
  bool ownUvs = uvs.size() == points.size();
  std::vector<DrawVertex> v;
  v.reserve(points.size());
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 p = m.Apply(points[i]);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    Vec2 uv = ownUvs ? uvs[i] : (sprite ? UvOf(*sprite, points[i]) : Vec2{});
    // Pictures are stored top row first: v runs downwards in the raster.
    v.push_back(MakeVertex(p, c, {uv.x, 1 - uv.y}));
  }
  Vec2 box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (!ctx.Visible(box)) return;
  std::vector<int> idx;
  idx.reserve((points.size() - 2) * 3);
  // Every triangle starts at point 0, so five points give three triangles; a convex outline is
  // filled exactly.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  ctx.list->AddTriangles(raster, v.data(), v.size(), idx.data(), idx.size(), ctx.clip);
}

void PolygonRenderer::Reflect(Fields<PolygonRenderer>& f) {
  f("points", &PolygonRenderer::points)("uvs", &PolygonRenderer::uvs)("sprite", &PolygonRenderer::sprite);
}
GLASSFALL_COMPONENT(PolygonRenderer)

}  // namespace engine
