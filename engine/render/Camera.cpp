/*
 * Finds the camera in use and converts between view pixels and world units; y changes sign both
 * ways, because pixels grow downward and world units upward.
 */
#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/resources/Template.h"

namespace engine {

void Camera::Reflect(Fields<Camera>& f) {
  f("orthographicSize", &Camera::orthographicSize)("backgroundColor", &Camera::backgroundColor);
}
GLASSFALL_COMPONENT(Camera)

Camera* Camera::main() {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  ForEachSceneObject([&](GameObject* go) {
    // After a tagged camera is found the rest of the walk does nothing.
    if (tagged || !go->activeInHierarchy()) return;
    for (auto* c : go->GetComponents<Camera>()) {
      if (!c->isActiveAndEnabled()) continue;
      if (!first) first = c;
      if (go->tag == "MainCamera" && !tagged) tagged = c;
    }
  });
  return tagged ? tagged : first;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 p = transform()->position();
  // With size 5, 10 units fill 720 pixels, so screen y = 0 lies 360 / 72 = 5 units above the
  // camera.
  float unitsPerPixel = 2 * orthographicSize / kViewHeight;
  return {p.x + (screen.x - kViewWidth / 2) * unitsPerPixel, p.y - (screen.y - kViewHeight / 2) * unitsPerPixel, 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 p = transform()->position();
  float pixelsPerUnit = kViewHeight / (2 * orthographicSize);
  return {kViewWidth / 2 + (world.x - p.x) * pixelsPerUnit, kViewHeight / 2 - (world.y - p.y) * pixelsPerUnit, 0};
}

}  // namespace engine
