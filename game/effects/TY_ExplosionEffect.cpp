#include "game/effects/TY_ExplosionEffect.h"

#include "engine/core/Fields.h"
#include "framework/audio/MusicUtil.h"
#include "framework/views/PoolMgr.h"
#include "game/effects/TY_FlashExplosionRadial.h"
#include "game/effects/TY_GasExplosionFire.h"
#include "game/effects/TY_LightningExplosionBlue.h"
#include "game/effects/TY_SoulEvilDeath.h"
#include "game/effects/TY_SoulExplosionPurple.h"

void TY_ExplosionEffect::Initialize() {
  KQ::MusicUtil::Instance()->PlayEffectMusic(SoundName(), false, false);
  // A timer still pending from an earlier hand-out would cut this one short.
  if (_return) CancelInvoke(_return);
  _return = Invoke(kLifetime, [this] {
    _return = {};
    Enqueue();
  });
}

void TY_ExplosionEffect::Enqueue() {
  const engine::TypeInfo* type = Type();
  if (type) KQ::PoolMgr::EnqueuePoolPre(type->name, this);
}

// The base is not registered: only concrete classes are, and they inherit
// their fields (IsSole) from KQ.PoolBase through it.
GLASSFALL_COMPONENT(TY_FlashExplosionRadial)
GLASSFALL_COMPONENT(TY_GasExplosionFire)
GLASSFALL_COMPONENT(TY_LightningExplosionBlue)
GLASSFALL_COMPONENT(TY_SoulEvilDeath)
GLASSFALL_COMPONENT(TY_SoulExplosionPurple)
