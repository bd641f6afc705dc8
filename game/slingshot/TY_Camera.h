// TY_Camera: on the scene's camera; follows the flying ball sideways within
// its range, and drifts back to where it started when there is nothing to
// follow. A shake (a bomb going off) trembles the view around that path
// without changing it: once the shake is over the camera is exactly where it
// would have been.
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

  static constexpr float kShakeSeconds = 0.4f;
  static constexpr float kShakeAmplitude = 0.12f;  // world units at the start, fading to 0

  void Start() override;
  void LateUpdate() override;
  engine::Vec3 InitPos() const { return _initPos; }
  // Starts a shake of the view (a new shake replaces one under way).
  void Shake(float seconds = kShakeSeconds, float amplitude = kShakeAmplitude);
  bool IsShaking() const { return _shakeLeft > 0; }
  // Where the camera is without the shake.
  engine::Vec3 SteadyPosition() const;

  static void Reflect(engine::Fields<TY_Camera>& f);

 private:
  engine::Vec3 _initPos;
  engine::Vec3 _steady;  // the position without the shake, while shaking
  float _shakeLeft = 0;
  float _shakeSeconds = 0;
  float _shakeAmplitude = 0;
};
