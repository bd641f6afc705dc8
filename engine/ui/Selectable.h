// Selectable: the base of controls (Button, Toggle, Dropdown): interactable,
// and the tint its target graphic takes when pressed or disabled. A control
// is interactable when its own flag is set and every CanvasGroup above it
// allows interaction.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/render/NamedEnum.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public ICanvasElement {
 public:
  enum class Transition { None, ColorTint };

  Selectable() { _wantsFrameCalls = false; }

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Handle<Graphic> targetGraphic;  // null: the Graphic on the same object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  bool isPressed() const { return _pressed; }
  Graphic* graphic() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void CanvasUpdate() override;

  static void Reflect(Fields<Selectable>& f);

 protected:
  void OnDisable() override;

 private:
  bool _pressed = false;
};

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::Selectable::Transition, "None", "ColorTint")
