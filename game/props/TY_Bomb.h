// TY_Bomb: explodes when the ball hits it. Every body within 4 units is
// pushed away from the bomb with a force of 150 times its distance, so the
// farther ones fly harder; the view shakes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class TY_Bomb : public engine::Behaviour {
 public:
  static constexpr float kRadius = 4;
  static constexpr float kForcePerUnit = 150;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  // The push of a body at bodyPosition by a bomb at bombPosition.
  static engine::Vec2 PushForce(engine::Vec2 bombPosition, engine::Vec2 bodyPosition);

 private:
  void Explode();
};
