/*
 * Collects a frame's triangles into shared vertex and index arrays, cut into commands that a
 * backend can draw one by one. Sprites enter through DrawContext, which culls the quad, applies
 * the group alpha and picks a raster of fitting size before AddQuad and AddTriangles append it.
 * Commands refer to clip rectangles by index, so AddClip comes before the drawing that uses its
 * result.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Clamping first keeps bright colours from wrapping round; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

// Rectangles that do not meet give size 0, never a negative one: x ranges 0..10 and 20..30 give x0
// = 20, x1 = 10 and width 0.
ClipRect ClipRect::Intersect(const ClipRect& a, const ClipRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

DrawVertex MakeVertex(Vec2 p, Color c, Vec2 uv) {
  DrawVertex v;
  v.x = p.x;
  v.y = p.y;
  v.r = ToByte(c.r);
  v.g = ToByte(c.g);
  v.b = ToByte(c.b);
  v.a = ToByte(c.a);
  // Backends take texture coordinates only within 0..1 (no wrapping).
  v.u = Mathf::Clamp01(uv.x);
  v.v = Mathf::Clamp01(uv.y);
  return v;
}

// Clip indices handed out earlier are void after this; clearColor stays.
void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  clips.clear();
}

void DrawList::AddTriangles(const std::shared_ptr<const Raster>& texture, const DrawVertex* v, size_t vertexCount,
                            const int* idx, size_t indexCount, int clip, BlendMode blend) {
  if (vertexCount == 0 || indexCount == 0) return;
  // Only the last command is compared, as joining an earlier one would change the drawing order.
  bool join = !commands.empty() && commands.back().texture == texture && commands.back().clip == clip &&
              commands.back().blend == blend;
  if (!join) {
    DrawCommand c;
    c.texture = texture;
    c.firstVertex = static_cast<uint32_t>(vertices.size());
    c.firstIndex = static_cast<uint32_t>(indices.size());
    c.clip = clip;
    c.blend = blend;
    commands.push_back(std::move(c));
  }
  DrawCommand& cmd = commands.back();
  // Indices count from the command's first vertex: a second quad joined to it has base 4 and
  // indices 4, 5, 6, 4, 6, 7.
  int base = static_cast<int>(vertices.size() - cmd.firstVertex);
  vertices.insert(vertices.end(), v, v + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
  cmd.vertexCount += static_cast<uint32_t>(vertexCount);
  cmd.indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::AddQuad(const std::shared_ptr<const Raster>& texture, const Vec2 p[4], Vec2 uv0, Vec2 uv1, Color color,
                       int clip, BlendMode blend) {
  DrawVertex v[4] = {MakeVertex(p[0], color, uv0), MakeVertex(p[1], color, {uv1.x, uv0.y}),
                     MakeVertex(p[2], color, uv1), MakeVertex(p[3], color, {uv0.x, uv1.y})};
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(texture, v, 4, kIdx, 6, clip, blend);
}

int DrawList::AddClip(const ClipRect& r) {
  clips.push_back(r);
  return static_cast<int>(clips.size()) - 1;
}

// Tests the quad's bounding box, so a rotated quad may pass when only its box reaches the area.
// Touching edges count as visible.
bool DrawContext::Visible(const Vec2 p[4]) const {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  ClipRect r = viewRect;
  if (clip >= 0 && list) r = ClipRect::Intersect(r, list->clips[static_cast<size_t>(clip)]);
  return x1 >= r.x && x0 <= r.x + r.w && y1 >= r.y && y0 <= r.y + r.h;
}

std::shared_ptr<const Raster> DrawContext::SpriteRaster(const Sprite& sprite, float w, float h) const {
  // Rounds up, so the requested size is not below the size on screen.
  return sprite.RasterFor(static_cast<int>(std::ceil(w * rasterScale)), static_cast<int>(std::ceil(h * rasterScale)));
}

void DrawContext::DrawSprite(const Sprite& sprite, const Vec2 p[4], Color color, Vec2 uv0, Vec2 uv1,
                             BlendMode blend) {
  if (!list || !Visible(p)) return;
  color.a *= alpha;
  if (color.a <= 0) return;
  // Size on screen of the whole picture (the quad may show only part of it).
  float du = std::max(std::fabs(uv1.x - uv0.x), 1e-4f), dv = std::max(std::fabs(uv1.y - uv0.y), 1e-4f);
  // A side 100 pixels long that shows half the picture gives 100 / 0.5 = 200 for the whole. The
  // lower limit on du and dv prevents division by zero.
  float w = Vec2::Distance(p[0], p[1]) / du, h = Vec2::Distance(p[0], p[3]) / dv;
  auto raster = SpriteRaster(sprite, w, h);
  if (!raster) return;
  list->AddQuad(raster, p, uv0, uv1, color, clip, blend);
}

}  // namespace engine
