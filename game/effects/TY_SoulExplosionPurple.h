// TY_SoulExplosionPurple: the pooled effect shown when the ball hits an enemy: a purple soul rising.
#pragma once

#include "game/effects/TY_ExplosionEffect.h"

class TY_SoulExplosionPurple : public TY_ExplosionEffect {
 public:
  static constexpr const char* kSound = "etfx_explosion_soul";
  const char* SoundName() const override { return kSound; }
};
