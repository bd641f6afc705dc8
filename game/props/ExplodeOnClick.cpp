/*
 * Breaks its object on the first contact with something tagged as ground, using the Fracture2D
 * found at Start.
 */
#include "game/props/ExplodeOnClick.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "game/level/LevelContract.h"
#include "game/props/Shatter.h"

void ExplodeOnClick::Start() { _breaker = GetComponent<engine::Fracture2D>(); }

void ExplodeOnClick::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (_isDes || !collision.CompareTag(LevelContract::kGroundTag)) return;
  // Set before shattering, so a further contact cannot break it twice.
  _isDes = true;
  props::Shatter(gameObject(), _breaker.Get(), props::HitPoint(collision, gameObject()));
}

GLASSFALL_COMPONENT(ExplodeOnClick)
