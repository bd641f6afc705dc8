// TY_LightningExplosionBlue: the pooled effect shown when the ball touches a laser: blue lightning sparks.
#pragma once

#include "game/effects/TY_ExplosionEffect.h"

class TY_LightningExplosionBlue : public TY_ExplosionEffect {
 public:
  static constexpr const char* kSound = "etfx_explosion_lightning";
  const char* SoundName() const override { return kSound; }
};
