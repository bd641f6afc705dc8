/*
 * Flies a pooled chip to a target through chained tweens. Move scatters it, Scattered starts the
 * fall and the outward swing together, Swung closes in on the target's x, and Arrived returns it
 * to the pool. Later stages start from completion callbacks, so KillFlight stops all four tweens
 * before a new flight.
 */
#include "game/props/RoomChip.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/views/PoolMgr.h"

void RoomChip::Initialize() {
  KillFlight();
  _origin = engine::Vec3::Zero();
}

void RoomChip::KillFlight() {
  for (engine::Tween* t : {&_scatter, &_fall, &_swing, &_closeIn}) t->Kill();
  _flying = false;
}

void RoomChip::Move(engine::Vec3 pos, float time) {
  KillFlight();
  _flying = true;
  engine::Transform* tr = transform();
  tr->localPosition = _origin;
  float t = engine::Random::Range(0.5f * time, time);
  float a = engine::Random::Range(-_randomRange, _randomRange);
  float b = engine::Random::Range(-_randomRange, _randomRange);
  _scatter = engine::Tween::Move(tr, tr->position() + engine::Vec3{a, b, 0}, 0.4f * t)
                 .SetEase(engine::Ease::OutQuad)
                 .OnComplete([this, pos, t] { Scattered(pos, t); });
}

void RoomChip::Scattered(engine::Vec3 pos, float t) {
  // For time 1, t arrives as 0.5 to 1 and becomes 0.5 to 2. The fall's 0.6t equals the swing's
  // 0.3t plus the closing 0.3t, so y and x finish together.
  t += engine::Random::Range(0.0f, t);
  engine::Transform* tr = transform();
  _fall = engine::Tween::MoveY(tr, pos.y, 0.6f * t).SetEase(engine::Ease::Linear);
  // Outward first: away from the parent's origin on the side the scatter ended.
  float side = tr->localPosition.x > 0 ? tr->position().x + _randomRange : tr->position().x - _randomRange;
  _swing = engine::Tween::MoveX(tr, side, 0.3f * t)
               .SetEase(engine::Ease::OutQuad)
               .OnComplete([this, pos, t] { Swung(pos, t); });
}

void RoomChip::Swung(engine::Vec3 pos, float t) {
  _closeIn = engine::Tween::MoveX(transform(), pos.x, 0.3f * t)
                 .SetEase(engine::Ease::InQuad)
                 .OnComplete([this] { Arrived(); });
}

void RoomChip::Arrived() {
  _flying = false;
  KQ::PoolMgr::EnqueuePoolPre(this);
}

void RoomChip::Reflect(engine::Fields<RoomChip>& f) { f("_randomRange", &RoomChip::_randomRange); }

GLASSFALL_COMPONENT(RoomChip)
