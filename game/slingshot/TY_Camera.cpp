#include "game/slingshot/TY_Camera.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

void TY_Camera::Start() { _initPos = transform()->position(); }

void TY_Camera::Shake(float seconds, float amplitude) {
  if (seconds <= 0) return;
  if (!IsShaking()) _steady = transform()->position();
  _shakeSeconds = _shakeLeft = seconds;
  _shakeAmplitude = amplitude;
}

engine::Vec3 TY_Camera::SteadyPosition() const { return IsShaking() ? _steady : transform()->position(); }

// A fraction of the remaining distance each frame: the motion depends on the
// frame rate, as the game's feel was tuned at 60 frames a second.
void TY_Camera::LateUpdate() {
  engine::Vec3 p = SteadyPosition();
  if (target && target->position().x > 0) {
    float goal = engine::Mathf::Clamp(target->position().x, minPosition.x, maxPosition.x);
    p.x += (goal - p.x) * engine::Mathf::Clamp01(smoothing);
  } else {
    float k = engine::Mathf::Clamp01(smoothing * 0.02f);
    p = p + (_initPos - p) * k;
  }
  if (!IsShaking()) {
    transform()->SetPosition(p);
    return;
  }
  // The steady path is kept apart and the tremble only added for the view,
  // so a shake never moves where the camera goes (nor what a press hits after it).
  _steady = p;
  _shakeLeft -= engine::Time::deltaTime;
  if (!IsShaking()) {
    transform()->SetPosition(p);
    return;
  }
  // No random draws: two fixed tremble rates, fading out.
  const float t = _shakeSeconds - _shakeLeft, fade = _shakeLeft / _shakeSeconds;
  const float a = _shakeAmplitude * fade;
  transform()->SetPosition({p.x + a * std::sin(t * 83.0f), p.y + a * std::cos(t * 71.0f), p.z});
}

void TY_Camera::Reflect(engine::Fields<TY_Camera>& f) {
  f("smoothing", &TY_Camera::smoothing)("minPosition", &TY_Camera::minPosition)("maxPosition", &TY_Camera::maxPosition);
}

GLASSFALL_COMPONENT(TY_Camera)
