#include "game/props/TY_Shake.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void TY_Shake::OnCollisionEnter2D(engine::Collision2D& /*collision*/) {
  // A shake ends exactly on the scale it started from; finishing the one under
  // way first keeps contacts in quick succession from leaving the object
  // stuck at a mid-shake size.
  _shake.Kill(true);
  _shake = engine::Tween::ShakeScale(transform(), kDuration, kStrength, kVibrato, kRandomness, true);
}

GLASSFALL_COMPONENT(TY_Shake)
