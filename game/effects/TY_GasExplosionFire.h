// TY_GasExplosionFire: the pooled effect shown when the ball hits a bomb: a burst of fire and smoke.
#pragma once

#include "game/effects/TY_ExplosionEffect.h"

class TY_GasExplosionFire : public TY_ExplosionEffect {
 public:
  static constexpr const char* kSound = "etfx_explosion_grenade";
  const char* SoundName() const override { return kSound; }
};
