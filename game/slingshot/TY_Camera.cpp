#include "game/slingshot/TY_Camera.h"

#include "engine/core/Fields.h"

void TY_Camera::Start() { _initPos = transform()->position(); }

// A fraction of the remaining distance each frame: the motion depends on the
// frame rate, as the game's feel was tuned at 60 frames a second.
void TY_Camera::LateUpdate() {
  engine::Vec3 p = transform()->position();
  if (target && target->position().x > 0) {
    float goal = engine::Mathf::Clamp(target->position().x, minPosition.x, maxPosition.x);
    p.x += (goal - p.x) * engine::Mathf::Clamp01(smoothing);
  } else {
    float k = engine::Mathf::Clamp01(smoothing * 0.02f);
    p = p + (_initPos - p) * k;
  }
  transform()->SetPosition(p);
}

void TY_Camera::Reflect(engine::Fields<TY_Camera>& f) {
  f("smoothing", &TY_Camera::smoothing)("minPosition", &TY_Camera::minPosition)("maxPosition", &TY_Camera::maxPosition);
}

GLASSFALL_COMPONENT(TY_Camera)
