// Button: calls onClick when pressed and released on it while interactable.
//   button->onClick.AddListener([this] { Hide(); });
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // What a click does (also for code that presses the button on the player's behalf).
  void Press();
  void OnPointerClick(PointerEventData& e) override;
  static void Reflect(Fields<Button>& f);
};

}  // namespace engine
