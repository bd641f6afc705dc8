// TY_Rotate: a blade or platform that turns by Angles degrees every Time
// seconds, forever, as its loop type says (by default adding the angle about
// the world's view axis each loop).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

class TY_Rotate : public engine::Behaviour {
 public:
  int Angles = 360;
  float Time = 5;
  engine::RotateMode rotateMode = engine::RotateMode::WorldAxisAdd;
  engine::LoopType loopType = engine::LoopType::Restart;

  const engine::Tween& Rotation() const { return _tween; }

  static void Reflect(engine::Fields<TY_Rotate>& f);

 protected:
  void Start() override;

 private:
  engine::Tween _tween;
};
