// The fixed step: how many steps a frame takes, gravity, and the pose that
// dynamic bodies write back into their transforms.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsStepTest : public testsupport::EngineFixture {
 protected:
  // The physics body is not built here but in the next frame that runs, so tests can still change
  // the component's settings after this call.
  Rigidbody2D* Ball(Vec2 at, const std::string& name = "Ball") {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = at;
    go->AddComponent<CircleCollider2D>()->radius = 0.25f;
    return go->AddComponent<Rigidbody2D>();
  }
};

TEST_F(PhysicsStepTest, ExactlyOneStepPerHeadlessFrame) {
  Ball({0, 0});
  RunFrames(1);
  // Read after one frame, so frame i must bring the count to start + i + 1. A single skipped or
  // doubled step ends the test there.
  int64_t start = PhysicsSystem::Get().stepCount();
  for (int i = 0; i < 6000; ++i) {
    RunFrames(1);
    ASSERT_EQ(PhysicsSystem::Get().stepCount(), start + i + 1) << "frame " << i;
  }
}

struct FrameCase {
  const char* name;
  double dt;
  float timeScale;
  int frames;
  // Expected total: dt * timeScale * frames * 60, unless frames hit the step cap. For half_speed,
  // 120 frames of 1/60 s at 0.5 make one second, so 60 steps. In slow_window_capped a 0.2 s frame
  // would need 12 steps but gets 4, so 40 in all.
  int64_t steps;
};

class PhysicsFrameCases : public PhysicsStepTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PhysicsFrameCases, StepsFollowTheScaledFrameTime) {
  const FrameCase& c = GetParam();
  Ball({0, 0});
  RunFrames(1);
  int64_t start = PhysicsSystem::Get().stepCount();
  Time::timeScale = c.timeScale;
  for (int i = 0; i < c.frames; ++i) engine->RunFrame(c.dt);
  EXPECT_EQ(PhysicsSystem::Get().stepCount() - start, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsFrameCases,
    ::testing::Values(FrameCase{"paused", 1.0 / 60, 0.0f, 120, 0}, FrameCase{"half_speed", 1.0 / 60, 0.5f, 120, 60},
                      FrameCase{"double_rate_window", 1.0 / 120, 1.0f, 120, 60},
                      FrameCase{"slow_window_capped", 0.2, 1.0f, 10, 40},
                      FrameCase{"ninety_hertz", 1.0 / 90, 1.0f, 90, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsStepTest, FreeFallMatchesBox2dIntegrationAndIsWrittenToTheTransform) {
  Rigidbody2D* rb = Ball({1, 10});
  rb->angularDrag = 0;
  float h = 1.0f / 60.0f, g = -9.81f;
  float v = 0, y = 10;
  RunFrames(1);  // the body is built and takes its first step
  // Velocity first, then position with the new velocity: the first step gives v = -0.1635 and y =
  // 10 - 0.002725. With the two lines swapped, y would end near 5.18 instead of 5.01.
  v += h * g;
  y += h * v;
  for (int i = 0; i < 59; ++i) {
    RunFrames(1);
    v += h * g;
    y += h * v;
  }
  EXPECT_FLOAT_EQ(rb->velocity().y, v);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, y);
  EXPECT_FLOAT_EQ(rb->transform()->position().x, 1);
}

TEST_F(PhysicsStepTest, GravityIsSettableAndAppliesToNewAndExistingWorlds) {
  Rigidbody2D* rb = Ball({0, 0});
  EXPECT_EQ(Physics2D::gravity(), (Vec2{0, -9.81f}));
  Physics2D::SetGravity({2, 0});
  RunFrames(60);
  // One second at 2 gives about 2. The y check shows that the new vector replaces the default
  // rather than adding to it.
  EXPECT_GT(rb->velocity().x, 1.9f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  EXPECT_EQ(Physics2D::gravity(), (Vec2{2, 0}));
}

TEST_F(PhysicsStepTest, GravityScaleAndDragShapeTheFall) {
  Rigidbody2D* heavy = Ball({0, 0}, "scaled");
  heavy->gravityScale = 2;
  Rigidbody2D* dragged = Ball({5, 0}, "dragged");
  dragged->drag = 5;
  Rigidbody2D* plain = Ball({10, 0}, "plain");
  RunFrames(30);
  EXPECT_NEAR(heavy->velocity().y, 2 * plain->velocity().y, 1e-4f);
  // Falling velocities are negative, so greater means slower: plain is near -4.905 after 30 steps,
  // and dragged must lie between half of that and zero.
  EXPECT_GT(dragged->velocity().y, plain->velocity().y * 0.5f);  // slower
  EXPECT_LT(dragged->velocity().y, 0);
}

TEST_F(PhysicsStepTest, ChildBodyWritesLocalPoseUnderARotatedScaledParent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->localPosition = {3, 2, 0};
  parent->transform()->localRotation = 30;
  parent->transform()->localScale = {2, 2, 1};
  GameObject* child = GameObject::Create("Child", parent->transform());
  // Scaled by 2 and turned by 30 degrees, this offset starts the child near (4.73, 3) in the
  // world. Half a second of fall takes about 1.27 off y, hence the limit of 2 below.
  child->transform()->localPosition = {1, 0, 0};
  child->AddComponent<CircleCollider2D>();
  auto* rb = child->AddComponent<Rigidbody2D>();
  RunFrames(30);
  Vec2 body = rb->position();
  Vec3 world = child->transform()->position();
  EXPECT_NEAR(world.x, body.x, 1e-4f);
  EXPECT_NEAR(world.y, body.y, 1e-4f);
  EXPECT_NEAR(child->transform()->rotation(), rb->rotation(), 1e-3f);
  EXPECT_LT(world.y, 2);  // it fell
}

}  // namespace
