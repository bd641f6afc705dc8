// Tweens of UI elements: the colour and alpha of a Graphic (Image, Text), the
// alpha of a CanvasGroup, and the anchored position of a RectTransform.
#include <cassert>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The getters and setters hold raw pointers: the tween is linked to the
// element and calls them only while it is alive.

Tween Tween::Fade(Graphic* g, float alpha, float duration) {
  assert(g && "a fade needs a graphic");
  if (!g) return {};
  return To<float>([g] { return g->color.a; }, [g](const float& a) { g->SetAlpha(a); }, alpha, duration, g);
}

Tween Tween::Fade(CanvasGroup* group, float alpha, float duration) {
  assert(group && "a fade needs a canvas group");
  if (!group) return {};
  return To<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, alpha, duration,
                   group);
}

Tween Tween::ColorTo(Graphic* g, Color end, float duration) {
  assert(g && "a colour tween needs a graphic");
  if (!g) return {};
  return To<Color>([g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, duration, g);
}

Tween Tween::AnchorPos(RectTransform* r, Vec2 end, float duration) {
  assert(r && "an anchored move needs a rect transform");
  if (!r) return {};
  return To<Vec2>([r] { return r->anchoredPosition; }, [r](const Vec2& p) { r->anchoredPosition = p; }, end,
                  duration, r);
}

Tween Tween::AnchorPosX(RectTransform* r, float x, float duration) {
  assert(r && "an anchored move needs a rect transform");
  if (!r) return {};
  return To<float>([r] { return r->anchoredPosition.x; }, [r](const float& v) { r->anchoredPosition.x = v; }, x,
                   duration, r);
}

Tween Tween::AnchorPosY(RectTransform* r, float y, float duration) {
  assert(r && "an anchored move needs a rect transform");
  if (!r) return {};
  return To<float>([r] { return r->anchoredPosition.y; }, [r](const float& v) { r->anchoredPosition.y = v; }, y,
                   duration, r);
}

}  // namespace engine
