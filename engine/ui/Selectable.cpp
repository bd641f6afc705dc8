/*
 * Decides whether a control can be used and tints its graphic to match. Pointer down and up change
 * _pressed and call CanvasUpdate at once, and that method works the colour out afresh from the
 * current state, so it can be called at any time. Button adds the click, held back by the same
 * IsInteractable test.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventFields.h"

namespace engine {

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

// Walks from this object to the root. A group's own interactable flag is tested before
// ignoreParentGroups, so a group that ignores its parents can still block its own controls; it
// only stops the walk from reaching groups higher up.
bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (Transform* t = transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      auto* g = c->As<CanvasGroup>();
      if (!g || !g->isActiveAndEnabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) _pressed = true;
  CanvasUpdate();
}

void Selectable::OnPointerUp(PointerEventData&) {
  _pressed = false;
  CanvasUpdate();
}

void Selectable::OnDisable() {
  // Without this, a control disabled while held down would still count as pressed when enabled
  // again.
  _pressed = false;
  if (Graphic* g = graphic(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
}

void Selectable::CanvasUpdate() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = graphic();
  if (!g) return;
  // Disabled wins over pressed: a held button whose CanvasGroup turns non-interactable shows
  // disabledColor although _pressed is still true.
  g->SetTint(!IsInteractable() ? disabledColor : (_pressed ? pressedColor : normalColor));
}

void Selectable::Reflect(Fields<Selectable>& f) {
  f("interactable", &Selectable::interactable)("transition", &Selectable::transition)(
      "targetGraphic", &Selectable::targetGraphic)("normalColor", &Selectable::normalColor)(
      "pressedColor", &Selectable::pressedColor)("disabledColor", &Selectable::disabledColor);
}
GLASSFALL_COMPONENT(Selectable)

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Reflect(Fields<Button>& f) { f("onClick", &Button::onClick); }
GLASSFALL_COMPONENT(Button)

}  // namespace engine
