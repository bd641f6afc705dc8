// TY_ExplosionEffect: base of the pooled explosion effects that mark hits in
// a level. Each hand-out plays the effect's sound and returns the effect to
// its pool 3 seconds later; its look (particle bursts) is its template's.
#pragma once

#include "engine/core/Routine.h"
#include "framework/views/PoolBase.h"

class TY_ExplosionEffect : public KQ::PoolBase {
 public:
  static constexpr float kLifetime = 3;

  void Initialize() override;
  // The clip played at each hand-out.
  virtual const char* SoundName() const = 0;

 private:
  void Enqueue();
  engine::RoutineId _return;
};
