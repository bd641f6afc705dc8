// TY_SoulEvilDeath: the pooled effect shown when a protected bottle breaks: a puff of smoke.
#pragma once

#include "game/effects/TY_ExplosionEffect.h"

class TY_SoulEvilDeath : public TY_ExplosionEffect {
 public:
  static constexpr const char* kSound = "etfx_explosion_poof";
  const char* SoundName() const override { return kSound; }
};
