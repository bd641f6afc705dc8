/*
 * Places a sprite's rectangle around its pivot, carries the corners through the object's and the
 * view's transforms, and hands them to the draw context as one quad; without a sprite of positive
 * size nothing is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

bool SpriteRenderer::LocalBounds(Vec2& min, Vec2& size) const {
  if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return false;
  size = sprite->worldSize();
  // The pivot lands on the local origin: size 2 x 1 with pivot (0.5, 0.5) gives min (-1, -0.5).
  min = {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
  return true;
}

bool SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  Vec2 min, size;
  if (!LocalBounds(min, size)) return false;
  Affine2 m = transform()->WorldMatrix();
  out[0] = m.Apply({min.x, min.y + size.y});
  out[1] = m.Apply({min.x + size.x, min.y + size.y});
  out[2] = m.Apply({min.x + size.x, min.y});
  out[3] = m.Apply(min);
  return true;
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
  Vec2 world[4];
  if (!WorldCorners(world)) return;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = ctx.worldToView.Apply(world[i]);
  // Flipping swaps texture coordinates and leaves the corners alone, so the picture mirrors within
  // its rectangle, not about the pivot.
  Vec2 uv0{flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f};
  Vec2 uv1{flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f};
  ctx.DrawSprite(*sprite, p, color, uv0, uv1);
}

void SpriteRenderer::Reflect(Fields<SpriteRenderer>& f) {
  f("sprite", &SpriteRenderer::sprite)("flipX", &SpriteRenderer::flipX)("flipY", &SpriteRenderer::flipY);
}
GLASSFALL_COMPONENT(SpriteRenderer)

}  // namespace engine
