// TY_Camera: on the scene's camera; follows the flying ball sideways within
// its range, and drifts back to where it started when there is nothing to follow.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/Singleton.h"

class TY_Camera : public KQ::Singleton<TY_Camera> {
 public:
  engine::Handle<engine::Transform> target;
  float smoothing = 0.1f;
  engine::Vec2 minPosition{0, 0};
  engine::Vec2 maxPosition{0, 0};

  void Start() override;
  void LateUpdate() override;
  engine::Vec3 InitPos() const { return _initPos; }

  static void Reflect(engine::Fields<TY_Camera>& f);

 private:
  engine::Vec3 _initPos;
};
