// The orthographic camera's mapping between screen pixels of the 1280x720
// reference view (top-left origin, y down) and world units, and which camera is main.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct MappingCase {
  Vec2 cameraAt;
  float size;
  Vec2 screen;
  Vec2 world;
};

class CameraTest : public testsupport::EngineFixture {};

TEST_F(CameraTest, ScreenAndWorldPointsMapThroughPositionAndSize) {
  const MappingCase cases[] = {
      {{0, 0}, 3.6f, {640, 360}, {0, 0}},          // the centre of the view is the camera's position
      {{0, 0}, 3.6f, {0, 0}, {-6.4f, 3.6f}},       // top left: y goes up in the world, down on the screen
      {{0, 0}, 3.6f, {1280, 720}, {6.4f, -3.6f}},  // bottom right
      {{10, -2}, 3.6f, {740, 360}, {11, -2}},      // 100 pixels a unit at size 3.6
      {{0, 0}, 6, {1280, 360}, {32.0f / 3, 0}},    // half width = size * 16/9
      {{-7, 1}, 6, {640, 0}, {-7, 7}},
      {{3, 0}, 1.8f, {840, 260}, {4, 0.5f}},       // a smaller size zooms in: 200 pixels a unit
  };
  engine::Camera* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  for (const auto& c : cases) {
    cam->transform()->SetPosition({c.cameraAt.x, c.cameraAt.y, -10});
    cam->orthographicSize = c.size;
    Vec3 w = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 0});
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
    Vec3 s = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  }
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6);
}

TEST_F(CameraTest, MainIsTheActiveTaggedCameraElseTheFirstActiveOne) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto* first = engine::GameObject::Create("First")->AddComponent<engine::Camera>();
  auto* tagged = engine::GameObject::Create("Tagged")->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), first);
  tagged->gameObject()->tag = "MainCamera";
  EXPECT_EQ(engine::Camera::main(), tagged);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(engine::Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
