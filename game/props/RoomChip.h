// RoomChip: a coin chip that the store sends flying to the coin counter. It
// bursts out of its parent's origin, swings outward and curves in to the
// target, arriving in x and y at the same moment, then goes back to its pool.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "framework/views/PoolBase.h"

class RoomChip : public KQ::PoolBase {
 public:
  // Flies from the parent's origin to the world position pos in 0.5 to 1.6
  // times `time` seconds, then returns to the pool.
  void Move(engine::Vec3 pos, float time);

  void Initialize() override;

  // Whether a flight is under way (tests, the store's own bookkeeping).
  bool IsFlying() const { return _flying; }

  static void Reflect(engine::Fields<RoomChip>& f);

 private:
  void Scattered(engine::Vec3 pos, float t);
  void Swung(engine::Vec3 pos, float t);
  void Arrived();
  void KillFlight();

  engine::Vec3 _origin;
  float _randomRange = 3;
  bool _flying = false;
  engine::Tween _scatter, _fall, _swing, _closeIn;
};
