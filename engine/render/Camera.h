// Camera: the orthographic world camera. The view is always the 1280x720
// reference (16:9); a window letterboxes it. orthographicSize is half the
// view's height in world units.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
 public:
  static constexpr float kViewWidth = 1280;
  static constexpr float kViewHeight = 720;

  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  Camera() { _wantsFrameCalls = false; }
  // The first active camera tagged "MainCamera", else the first active camera.
  static Camera* main();

  float aspect() const { return kViewWidth / kViewHeight; }
  // Screen pixels (top-left origin, y down) to world units at the camera's z = 0 plane, and back.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Half extents of the view in world units.
  Vec2 HalfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

  static void Reflect(Fields<Camera>& f);
};

}  // namespace engine
