// TY_Enemy: a villain in the level. The ball knocks it out: it vanishes in a
// purple soul explosion.
#pragma once

#include "engine/core/Behaviour.h"

class TY_Enemy : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(engine::Collision2D& collision) override;
};
