/*
 * Supplies what drawable UI elements share: access to their rectangle and root canvas, and a
 * default rectangular hit test.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  auto* rt = rectTransform();
  return rt ? rt->rootCanvas() : nullptr;
}

void Graphic::Awake() {
  if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

// Draws nothing, so a plain Graphic can take presses while staying invisible.
void Graphic::DrawGraphic(DrawContext&, const Affine2&) const {}

// Without a RectTransform nothing is hit.
bool Graphic::HitTest(Vec2 local) const {
  auto* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

void Graphic::Reflect(Fields<Graphic>& f) {
  f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
}
GLASSFALL_COMPONENT(Graphic)

}  // namespace engine
