// TY_Shake: an object that wobbles its scale for half a second whenever
// something begins to touch it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

class TY_Shake : public engine::Behaviour {
 public:
  static constexpr float kDuration = 0.5f;
  static constexpr float kStrength = 1;
  static constexpr int kVibrato = 10;
  static constexpr float kRandomness = 90;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;

 private:
  engine::Tween _shake;
};
