// Trails and particle bursts: what they record and how they end.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

// Steps trails and particle systems through simulated frames and checks the points or particles
// they hold, and once the pixels drawn. The fixture adds nothing of its own: each test makes its
// objects, sets the component's fields, runs time and then counts. Trail tests move the object
// before each frame. Most particle tests first empty the system with automatic play off, so that
// what they count comes from their own Play call.
class EffectsTest : public testsupport::EngineFixture {};

TEST_F(EffectsTest, TrailKeepsTheLastSecondsOfMovement) {
  auto* go = engine::GameObject::Create("ball");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->time = 0.5f;
  // Below the 0.05 units moved each frame, so the spacing limit does not thin out the points.
  trail->minVertexDistance = 0.01f;
  for (int i = 0; i < 120; ++i) {  // two seconds at 3 units per second
    go->transform()->localPosition.x += 0.05f;
    RunFrames(1);
  }
  // Only the last half second is kept: about 30 points spanning 1.5 units.
  EXPECT_NEAR(trail->positionCount(), 30, 2);
  // Points run from oldest to newest, so moving right makes this difference positive.
  float span = trail->GetPosition(trail->positionCount() - 1).x - trail->GetPosition(0).x;
  EXPECT_NEAR(span, 1.5f, 0.1f);
}

TEST_F(EffectsTest, TrailTimeZeroForgetsThePoints) {
  auto* go = engine::GameObject::Create("ball");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  for (int i = 0; i < 10; ++i) {
    go->transform()->localPosition.x += 0.1f;
    RunFrames(1);
  }
  EXPECT_GT(trail->positionCount(), 5);
  trail->time = 0;  // a pooled ball handed out again
  go->transform()->localPosition = {-7, 0, 0};
  // This frame runs with time at 0 and the ball already moved, so the old points are gone before
  // time is raised again.
  RunFrames(1);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->time = 5;
  RunFrames(1);
  EXPECT_EQ(trail->positionCount(), 1);  // starts afresh where the ball is, no streak across the screen
  EXPECT_FLOAT_EQ(trail->GetPosition(0).x, -7);
}

TEST_F(EffectsTest, TrailFadesTowardsItsTail) {
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  // A view 7.2 units high over 720 pixels gives 100 pixels per unit, which the pixel positions
  // below rely on.
  cam->orthographicSize = 3.6f;
  cam->backgroundColor = {0, 0, 0, 1};
  engine::OffscreenBackend backend;
  engine::RenderWorld::Current().SetBackend(&backend);
  auto* go = engine::GameObject::Create("ball");
  go->transform()->localPosition = {-3, 0, 0};
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->time = 1;
  // Equal widths keep the tail as thick as the head, so only the fade can darken the samples along
  // the middle row.
  trail->startWidth = trail->endWidth = 0.3f;
  // Sixty frames are about one second, the trail's whole time, so the start of the path has nearly
  // faded out.
  for (int i = 0; i < 60; ++i) {
    go->transform()->localPosition.x += 0.1f;  // ends at x = 3 (pixel 940), started at -3 (pixel 340)
    RunFrames(1);
  }
  auto px = backend.ReadPixels();
  // Over a black background the low byte, blue, tells how strongly the trail shows. The samples
  // lie 10 pixels behind the head, near the middle and 20 pixels from the start.
  int head = static_cast<int>(px->PixelAt(930, 360) & 255), middle = static_cast<int>(px->PixelAt(640, 360) & 255),
      tail = static_cast<int>(px->PixelAt(360, 360) & 255);
  EXPECT_GT(head, 200);
  EXPECT_GT(middle, 60);
  EXPECT_LT(middle, head);
  EXPECT_LT(tail, middle);
}

TEST_F(EffectsTest, BurstPlaysThenEnds) {
  auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  // Starts from a stopped, empty system, so the 12 counted below come from the burst alone.
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying());
  ps->burstCount = 12;
  ps->startLifetime = {0.5f, 1.0f};
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 12);
  // Shorter than the least lifetime of 0.5 s, so no particle has ended yet.
  RunSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 12);
  RunSeconds(0.7);  // past the longest life
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(EffectsTest, ParticlesMoveWithSpeedAndGravity) {
  auto* go = engine::GameObject::Create("fx");
  go->transform()->localPosition = {1, 2, 0};
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->Clear();
  ps->burstCount = 1;
  // Equal ends leave nothing to chance in a range, so the final position can be worked out; the
  // lifetime below is fixed the same way.
  ps->startSpeed = {3, 3};
  ps->direction = 0;  // to the right
  ps->spreadAngle = 0;
  ps->gravity = {0, -10};
  ps->startLifetime = {5, 5};
  ps->Play();
  RunSeconds(1);
  ASSERT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 1 + 3, 0.02);
  // Sixty steps of 1/60 s miss the exact 5 units by about 10 / 120 = 0.083, well within the
  // tolerance.
  EXPECT_NEAR(p.position.y, 2 - 5, 0.2);  // about g t^2 / 2 below (explicit steps of 1/60 s)
  EXPECT_NEAR(p.velocity.y, -10, 1e-3);
}

TEST_F(EffectsTest, StopEndsEmissionAndStopClearRemovesParticles) {
  auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->Clear();
  ps->loop = true;
  // Without a burst, all particles come from the rate: 60 a second for 0.5 s is 30, and a life of
  // 10 s means none end during the test.
  ps->burstCount = 0;
  ps->rateOverTime = 60;
  ps->startLifetime = {10, 10};
  ps->Play();
  RunSeconds(0.5);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->Stop();
  int n = ps->particleCount();
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), n);  // no more come
  EXPECT_FALSE(ps->isPlaying());
  // Not playing but still alive: Stop() leaves the particles already out to live on, while
  // Stop(true) below removes them.
  EXPECT_TRUE(ps->IsAlive());
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, PlayOnAwakeAndTimeScale) {
  engine::GameObject* go = engine::GameObject::Create("fx");
  // Inactive before the component is added, so the lifetime is set before anything plays.
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->startLifetime = {1, 1};
  EXPECT_EQ(ps->particleCount(), 0);
  go->SetActive(true);  // plays when it shows
  EXPECT_EQ(ps->particleCount(), ps->burstCount);
  engine::Time::timeScale = 0;
  RunSeconds(2);
  EXPECT_EQ(ps->particleCount(), ps->burstCount);  // game time stood still
  ps->useUnscaledTime = true;
  // On unscaled time 1.1 s outlasts the lifetime of 1 s, although timeScale is still 0.
  RunSeconds(1.1);
  EXPECT_EQ(ps->particleCount(), 0);
  // timeScale is static and would otherwise stay at 0 beyond this test.
  engine::Time::timeScale = 1;
}

}  // namespace
