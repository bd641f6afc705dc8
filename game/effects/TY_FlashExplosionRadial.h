// TY_FlashExplosionRadial: the pooled effect shown when a timer bomb runs out: a white-hot radial flash.
#pragma once

#include "game/effects/TY_ExplosionEffect.h"

class TY_FlashExplosionRadial : public TY_ExplosionEffect {
 public:
  static constexpr const char* kSound = "BombExplosionsSma BFX026601";
  const char* SoundName() const override { return kSound; }
};
