// SpriteRenderer: draws a sprite at its object's transform, at the sprite's
// own size (pixel size / pixelsPerUnit world units) placed by its pivot,
// tinted by color (alpha included), mirrored by flipX / flipY.
#pragma once

#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  bool flipX = false;
  bool flipY = false;

  // The drawn rectangle in local units: bottom-left corner and size.
  bool LocalBounds(Vec2& min, Vec2& size) const;
  // The four corners in world units (top left, top right, bottom right, bottom left).
  bool WorldCorners(Vec2 out[4]) const;

  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<SpriteRenderer>& f);
};

}  // namespace engine
