/*
 * On contact with the ball, spawns an explosion, shakes the camera if one exists, switches the
 * bomb off and pushes the bodies around it.
 */
#include "game/props/TY_Bomb.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_GasExplosionFire.h"
#include "game/level/LevelContract.h"
#include "game/slingshot/TY_Camera.h"

engine::Vec2 TY_Bomb::PushForce(engine::Vec2 bombPosition, engine::Vec2 bodyPosition) {
  engine::Vec2 offset = bodyPosition - bombPosition;
  float distance = offset.Magnitude();
  // Coinciding centres give no direction, so there is no push and no division by zero.
  if (distance <= 1e-5f) return {};
  // A body 2 units to the right gets (300, 0), one 1 unit away (150, 0).
  return offset / distance * (kForcePerUnit * distance);
}

void TY_Bomb::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (!collision.CompareTag(LevelContract::kBallTag)) return;
  if (!gameObject()->activeInHierarchy()) return;  // already gone off this step
  Explode();
}

void TY_Bomb::Explode() {
  const engine::Vec2 at = transform()->position().xy();
  effects::SpawnEffect<TY_GasExplosionFire>(transform()->position());
  if (TY_Camera::exists()) TY_Camera::Instance()->Shake();
  // Switched off before the pushes; the activity check in OnCollisionEnter2D then ignores further
  // ball contacts.
  gameObject()->SetActive(false);
  for (const engine::RaycastHit2D& hit : engine::Physics2D::CircleCastAll(at, kRadius, {}, 0)) {
    if (!hit.rigidbody) continue;
    hit.rigidbody->AddForce(PushForce(at, hit.rigidbody->position()));
  }
}

GLASSFALL_COMPONENT(TY_Bomb)
