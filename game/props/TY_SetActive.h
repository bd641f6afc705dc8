// TY_SetActive: a blinking node. Its node and its parent's 2D collider are on
// for 2 seconds and off for 2 seconds, forever, starting on.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

class TY_SetActive : public engine::Behaviour {
 public:
  static constexpr float kPhaseSeconds = 2;

  // Shows the node and enables the collider; hides them again 2 s later.
  void SetActiveTrue();
  // Hides the node and disables the collider; shows them again 2 s later.
  void SetActiveFalse();

 protected:
  void Start() override;

 private:
  void Schedule(void (TY_SetActive::*next)());

  engine::Handle<engine::Collider2D> _coll;
  engine::RoutineId _next;
};
