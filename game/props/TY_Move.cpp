/*
 * Start launches one linear tween from the node's current world position to that position plus
 * ValuePos.
 */
#include "game/props/TY_Move.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/props/PropLimits.h"

void TY_Move::Start() {
  engine::Transform* t = transform();
  _tween = engine::Tween::Move(t, t->position() + ValuePos, Time).SetEase(engine::Ease::Linear);
  // -1 repeats without end, Yoyo reversing every second pass.
  if (IsLoop) _tween.SetLoops(-1, engine::LoopType::Yoyo);
}

void TY_Move::Reflect(engine::Fields<TY_Move>& f) {
  f("ValuePos", &TY_Move::ValuePos)("IsLoop", &TY_Move::IsLoop)("Time", &TY_Move::Time, kPropPeriodLimits);
}

GLASSFALL_COMPONENT(TY_Move)
