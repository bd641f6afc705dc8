// DrawList: what one frame draws, as textured triangles in reference-view
// pixels (1280x720, origin top left, y down), in drawing order. Renderers fill
// it through a DrawContext; a backend replays it (or a test inspects it).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Raster.h"

namespace engine {

class Sprite;

// Same layout as SDL_Vertex, so a backend hands the array over as it is.
struct DrawVertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

struct ClipRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  static ClipRect Intersect(const ClipRect& a, const ClipRect& b);
};

enum class BlendMode : uint8_t { Alpha, Additive };

struct DrawCommand {
  std::shared_ptr<const Raster> texture;  // null: flat colour
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;  // indices count from firstVertex
  uint32_t indexCount = 0;
  int clip = -1;  // index into DrawList::clips, -1 = none
  BlendMode blend = BlendMode::Alpha;
};

class DrawList {
 public:
  Color clearColor{0, 0, 0, 1};
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawCommand> commands;
  std::vector<ClipRect> clips;

  void Clear();
  // Appends triangles; consecutive triangles with the same texture, clip and
  // blend join one command (one backend call).
  void AddTriangles(const std::shared_ptr<const Raster>& texture, const DrawVertex* v, size_t vertexCount,
                    const int* idx, size_t indexCount, int clip, BlendMode blend = BlendMode::Alpha);
  // A quad with corners p[0..3] (clockwise from top left) and texture
  // coordinates uv0 (top left) to uv1 (bottom right).
  void AddQuad(const std::shared_ptr<const Raster>& texture, const Vec2 p[4], Vec2 uv0, Vec2 uv1, Color color,
               int clip, BlendMode blend = BlendMode::Alpha);
  int AddClip(const ClipRect& r);
  size_t triangleCount() const { return indices.size() / 3; }
};

DrawVertex MakeVertex(Vec2 p, Color c, Vec2 uv);

// What a renderer needs to put itself into a frame.
struct DrawContext {
  DrawList* list = nullptr;
  // World units to reference pixels (the camera's view).
  Affine2 worldToView;
  // Output pixels per reference pixel: 1 offscreen, the letterbox scale in a
  // window. Vector pictures and text are rasterised at this density.
  float rasterScale = 1;
  // Multiplies every colour (UI groups) and the clip rectangle in force (UI masks).
  float alpha = 1;
  int clip = -1;
  // The visible area in reference pixels, for culling.
  ClipRect viewRect{0, 0, 1280, 720};

  bool Visible(const Vec2 p[4]) const;
  // Draws a sprite's picture on the quad p (clockwise from top left); uv
  // ranges over the part of the picture shown (0..1 the whole picture).
  void DrawSprite(const Sprite& sprite, const Vec2 p[4], Color color, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1},
                  BlendMode blend = BlendMode::Alpha);
  // The raster of a sprite suited to a quad whose sides measure w x h reference pixels.
  std::shared_ptr<const Raster> SpriteRaster(const Sprite& sprite, float w, float h) const;
};

}  // namespace engine
