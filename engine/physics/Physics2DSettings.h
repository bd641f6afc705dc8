// Physics2DSettings: a scene's physics settings, applied when the scene
// wakes: the game scene sets the gravity of its world here, so the flight
// and the slingshot's preview share one value.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Physics2DSettings : public Behaviour {
 public:
  Vec2 gravity{0, -9.81f};

  Physics2DSettings() { _wantsFrameCalls = false; }
  void Awake() override;

  static void Reflect(Fields<Physics2DSettings>& f);
};

}  // namespace engine
