/*
 * Reacts only to contacts tagged as the ball: the object is switched off, not destroyed, and the
 * explosion is spawned where it stood.
 */
#include "game/props/TY_Enemy.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_SoulExplosionPurple.h"
#include "game/level/LevelContract.h"

void TY_Enemy::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (!collision.CompareTag(LevelContract::kBallTag)) return;
  gameObject()->SetActive(false);
  effects::SpawnEffect<TY_SoulExplosionPurple>(transform()->position());
}

GLASSFALL_COMPONENT(TY_Enemy)
