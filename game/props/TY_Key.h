// TY_Key: a key that opens a cage. When the ball hits it, the key vanishes,
// the cage plays its "cageOpen" animation and, a second later, is gone.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class TY_Key : public engine::Behaviour {
 public:
  static constexpr const char* kOpenAnimation = "cageOpen";
  static constexpr const char* kSound = "KeyCollect1";
  static constexpr float kCageSeconds = 1;

  engine::Handle<engine::GameObject> MettleWorldCage;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  static void Reflect(engine::Fields<TY_Key>& f);
};
