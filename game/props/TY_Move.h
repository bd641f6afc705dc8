// TY_Move: a platform (or any node) that slides by ValuePos over Time seconds
// when it first starts, back and forth forever when IsLoop. A switch can hold
// one disabled and enable it to start the machinery; a slingshot standing on
// one follows it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class TY_Move : public engine::Behaviour {
 public:
  engine::Vec3 ValuePos;
  bool IsLoop = true;
  float Time = 3;

  // The running movement (inactive before Start).
  const engine::Tween& Movement() const { return _tween; }

  static void Reflect(engine::Fields<TY_Move>& f);

 protected:
  void Start() override;

 private:
  engine::Tween _tween;
};
