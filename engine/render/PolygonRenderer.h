// PolygonRenderer: a convex polygon textured with part of a sprite (the pieces
// of a shattered picture). points are in the object's local space (world
// units), in order around the polygon, either winding; uvs give for each
// point its place on the sprite, 0..1 with (0, 0) the picture's bottom-left
// corner and (1, 1) its top-right. When uvs do not match points one for one,
// they are derived from where each point lies on the sprite as a
// SpriteRenderer at this transform would draw it. No sprite: flat colour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class PolygonRenderer : public Renderer {
 public:
  std::vector<Vec2> points;
  std::vector<Vec2> uvs;
  std::shared_ptr<Sprite> sprite;

  // uv of a local point on the sprite drawn with its pivot at the origin.
  static Vec2 UvOf(const Sprite& sprite, Vec2 localPoint);

  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<PolygonRenderer>& f);
};

}  // namespace engine
