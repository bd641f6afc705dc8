/*
 * Drives single tweens through whole engine frames and checks the values they write, when their
 * callbacks run and when they are dropped. A test makes a tween on a Transform or through a setter
 * on a local variable, advances the engine with Step or RunFrames, then reads the value, the
 * handle or the static counts. A finished tween goes by itself unless SetAutoKill(false) keeps it,
 * and a handle whose tween is gone ignores calls, so many tests drop the handle. Setters and
 * callbacks capture locals by reference, so these have to outlive the frames run after them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TweenTest : public testsupport::EngineFixture {
 protected:
  // Some tests change the static time scale; left at 0 it would freeze the game-time tweens of a
  // later test.
  ~TweenTest() override { Time::timeScale = 1; }
  Transform* Make(const std::string& name = "obj", Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->transform();
  }
  // Frames of dt seconds each.
  void Step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->RunFrame(dt);
  }
};

TEST_F(TweenTest, MoveEasesOutQuadByDefaultAndLandsExactlyOnTheEnd) {
  Transform* t = Make();
  int completes = 0;
  Tween tween = Tween::Move(t, {10, 20}, 1).OnComplete([&] { ++completes; });
  EXPECT_EQ(Tween::ActiveCount(), 1u);
  Step(0.25);
  EXPECT_NEAR(t->localPosition.x, 4.375f, 1e-4);  // out-quad at a quarter: 0.4375
  EXPECT_NEAR(t->localPosition.y, 8.75f, 1e-4);
  Step(0.25);
  // Out-quad at a half is 1 - 0.5 * 0.5 = 0.75, so x is 7.5.
  EXPECT_NEAR(t->localPosition.x, 7.5f, 1e-4);
  EXPECT_EQ(completes, 0);
  Step(0.5);
  EXPECT_EQ(t->localPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(completes, 1);
  // Auto-kill: gone once complete, and its handle does nothing any more.
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
  tween.Restart();
  Step(0.25);
  EXPECT_EQ(t->localPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompletesAfterExactlyItsDurationInSixtiethFrames) {
  Transform* t = Make();
  bool done = false;
  Tween::MoveX(t, 1, 1).OnComplete([&] { done = true; });
  // 1/60 s has no exact binary form, so adding it up 60 times may miss 1 s by a rounding error.
  // That must not move the end to frame 61.
  RunFrames(59);
  EXPECT_FALSE(done);
  RunFrames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(t->localPosition.x, 1);
}

// A case pairs the helper that makes the tween with a reader that boils the result down to one
// number.
struct TransformCase {
  const char* name;
  std::function<Tween(Transform*)> make;
  std::function<float(Transform*)> read;
  float expected;
};

// The child sits under a parent at (5, 2) rotated 30 degrees and scaled 2:
// world and local tweens land on different local values.
class TransformTweens : public TweenTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTweens, ReachTheirEnd) {
  Transform* parent = Make("parent");
  parent->localPosition = {5, 2, 0};
  parent->localRotation = 30;
  parent->localScale = {2, 2, 1};
  Transform* child = Make("child", parent);
  child->localPosition = {1, 1, 0};
  child->localRotation = 10;
  GetParam().make(child).SetEase(Ease::Linear);
  // Two halves rather than one frame, so the end is reached by a tween that is already under way.
  Step(0.5);
  Step(0.5);
  // The tolerance is wider than elsewhere because some readers multiply a component by 100, and
  // its rounding error with it.
  EXPECT_NEAR(GetParam().read(child), GetParam().expected, 1e-3);
}

// Readers that cover two components pack them into one number, so (8, 3) reads as 8 + 100 * 3 =
// 308 and a wrong value in one of them shows. RotateWorld expects a local 60 because the parent's
// 30 degrees make up the rest of the world angle 90. ScaleX expects 4 * 10 + 1 = 41, since y has
// to stay 1.
INSTANTIATE_TEST_SUITE_P(
    Helpers, TransformTweens,
    ::testing::Values(
        TransformCase{"Move", [](Transform* t) { return Tween::Move(t, {8, 3}, 1); },
                      [](Transform* t) { return t->position().x + 100 * t->position().y; }, 8 + 300},
        TransformCase{"MoveX", [](Transform* t) { return Tween::MoveX(t, 8, 1); },
                      [](Transform* t) { return t->position().x; }, 8},
        // World y of the child: 2 + 2 * (sin 30 + cos 30).
        TransformCase{"MoveXKeepsWorldY", [](Transform* t) { return Tween::MoveX(t, 8, 1); },
                      [](Transform* t) { return t->position().y; }, 4.7320508f},
        TransformCase{"MoveY", [](Transform* t) { return Tween::MoveY(t, -4, 1); },
                      [](Transform* t) { return t->position().y; }, -4},
        TransformCase{"LocalMove", [](Transform* t) { return Tween::LocalMove(t, {8, 3}, 1); },
                      [](Transform* t) { return t->localPosition.x + 100 * t->localPosition.y; }, 8 + 300},
        TransformCase{"LocalMoveX", [](Transform* t) { return Tween::LocalMoveX(t, 8, 1); },
                      [](Transform* t) { return t->localPosition.x; }, 8},
        TransformCase{"LocalMoveY", [](Transform* t) { return Tween::LocalMoveY(t, -4, 1); },
                      [](Transform* t) { return t->localPosition.y; }, -4},
        TransformCase{"RotateWorld", [](Transform* t) { return Tween::Rotate(t, 90, 1); },
                      [](Transform* t) { return t->localRotation; }, 60},
        TransformCase{"LocalRotate", [](Transform* t) { return Tween::LocalRotate(t, 90, 1); },
                      [](Transform* t) { return t->localRotation; }, 90},
        TransformCase{"ScaleUniform", [](Transform* t) { return Tween::Scale(t, 5.0f, 1); },
                      [](Transform* t) { return t->localScale.x + t->localScale.y + t->localScale.z; }, 15},
        TransformCase{"ScaleVector", [](Transform* t) { return Tween::Scale(t, Vec3{2, 3, 1}, 1); },
                      [](Transform* t) { return t->localScale.y; }, 3},
        TransformCase{"ScaleX", [](Transform* t) { return Tween::ScaleX(t, 4, 1); },
                      [](Transform* t) { return t->localScale.x * 10 + t->localScale.y; }, 41},
        TransformCase{"ScaleY", [](Transform* t) { return Tween::ScaleY(t, 4, 1); },
                      [](Transform* t) { return t->localScale.x * 10 + t->localScale.y; }, 14}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTest, FastRotationTakesTheShortWayAndEndsOnTheAngleGiven) {
  Transform* t = Make();
  t->localRotation = 350;
  // The short way from 350 to 10 is +20 degrees; going by the plain numbers would turn back by
  // 340.
  Tween::LocalRotate(t, 10, 1, RotateMode::Fast).SetEase(Ease::Linear);
  Step(0.5);
  // Halfway along the 20-degree way through 0, not back through 180.
  EXPECT_NEAR(std::remainder(t->localRotation, 360.0f), 0, 1e-3);
  Step(0.5);
  // The angle asked for, not 370, which is where adding 20 to 350 would end.
  EXPECT_EQ(t->localRotation, 10);
}

TEST_F(TweenTest, BeyondThreeSixtyRotationTurnsAsWritten) {
  Transform* t = Make();
  // 720 is two full turns. The short way would see the same direction as 0 and not turn at all.
  Tween::LocalRotate(t, 720, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(0.25);
  EXPECT_NEAR(t->localRotation, 180, 1e-3);
  Step(0.75);
  EXPECT_EQ(t->localRotation, 720);
}

TEST_F(TweenTest, AddModesAddAboutTheWorldOrTheLocalAxis) {
  // Both add 90 degrees; halfway through, the parent turns by 20 degrees.
  // World add keeps aiming at the world angle, local add at the local one.
  for (RotateMode mode : {RotateMode::WorldAxisAdd, RotateMode::LocalAxisAdd}) {
    Transform* parent = Make("parent");
    parent->localRotation = 30;
    Transform* child = Make("child", parent);
    child->localRotation = 10;
    Tween::Rotate(child, 90, 1, mode).SetEase(Ease::Linear);
    Step(0.5);
    // The child starts at world angle 30 + 10 = 40. Until the parent turns, both modes give the
    // same value.
    EXPECT_NEAR(child->rotation(), 40 + 45, 1e-3);
    parent->localRotation = 50;
    Step(0.5);
    if (mode == RotateMode::WorldAxisAdd) {
      // The world target is 40 + 90 = 130; the parent's extra 20 degrees are made up for in the
      // local angle.
      EXPECT_NEAR(child->rotation(), 130, 1e-3);
    } else {
      // The local target is 10 + 90 = 100, and the parent now at 50 carries the world angle on to
      // 150.
      EXPECT_NEAR(child->localRotation, 100, 1e-3);
      EXPECT_NEAR(child->rotation(), 150, 1e-3);
    }
  }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
  Transform* t = Make();
  bool started = false;
  Tween::MoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  Step(0.25);
  EXPECT_FALSE(started);
  EXPECT_EQ(t->localPosition.x, 0);
  t->localPosition.x = 3;  // moved by someone else during the delay
  Step(0.25);
  EXPECT_TRUE(started);
  // The delay ends exactly with this frame: the tween has started, but no time is left to move it.
  EXPECT_EQ(t->localPosition.x, 3);
  Step(0.5);
  // Halfway from the new start: 3 + (10 - 3) * 0.5 = 6.5. With the position at creation as the
  // start it would be 5.
  EXPECT_NEAR(t->localPosition.x, 6.5f, 1e-4);
  Step(0.5);
  EXPECT_EQ(t->localPosition.x, 10);
}

TEST_F(TweenTest, RelativeEndIsAChangeFromTheStart) {
  Transform* t = Make();
  t->localPosition = {1, 1, 0};
  // The end given is added to the start: (1, 1) + (2, -1) = (3, 0).
  Tween::LocalMove(t, {2, -1}, 0.5f).SetRelative();
  Step(0.5);
  EXPECT_EQ(t->localPosition, (Vec3{3, 0, 0}));
}

TEST_F(TweenTest, FloatTweenRunsFromItsGivenStart) {
  std::vector<float> seen;
  Tween::Float(2, 4, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Step(0.5, 2);
  // One setter call for each frame, and none at creation for the start value 2.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 3, 1e-5);
  EXPECT_EQ(seen[1], 4);
}

TEST_F(TweenTest, GenericTweensOfVectorsAndColours) {
  Vec2 v{0, 0};
  Color c{1, 1, 1, 0};
  // The getter supplies the start value, the setter receives the mixed one, and each component is
  // eased separately.
  Tween::To([&] { return v; }, [&](const Vec2& x) { v = x; }, Vec2{4, -2}, 1).SetEase(Ease::Linear);
  Tween::To([&] { return c; }, [&](const Color& x) { c = x; }, Color{1, 1, 1, 1}, 1).SetEase(Ease::InQuad);
  Step(0.5);
  EXPECT_NEAR(v.x, 2, 1e-5);
  EXPECT_NEAR(v.y, -1, 1e-5);
  // In-quad at a half is 0.25. The other channels have equal ends and must stay at 1.
  EXPECT_NEAR(c.a, 0.25f, 1e-5);
  EXPECT_EQ(c.r, 1);
  Step(0.5);
  EXPECT_EQ(c.a, 1);
}

struct LoopCase {
  const char* name;
  LoopType type;
  std::vector<float> values;  // after each quarter second, for a 0 -> 10 tween of 1 s played 3 times
};

class LoopTypes : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTypes, PlayEachLoopAsTheirTypeSays) {
  // -1 lies outside the tween's range, so a setter that is never called would show.
  float value = -1;
  int steps = 0, completes = 0;
  Tween::Float(0, 10, 1, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(3, GetParam().type)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  for (size_t i = 0; i < GetParam().values.size(); ++i) {
    Step(0.25);
    EXPECT_NEAR(value, GetParam().values[i], 1e-4) << "after " << (i + 1) * 0.25 << " s";
    // Whole-number division: the fourth frame (i = 3) gives 1. A frame that ends right on a
    // boundary counts that loop as done and shows its end value, which is why Restart reads 10
    // there and not 0.
    EXPECT_EQ(steps, static_cast<int>((i + 1) / 4)) << "after " << (i + 1) * 0.25 << " s";
  }
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// Restart jumps back to 0 for each loop, Yoyo turns round, and Incremental starts each loop from
// the end of the last, so three loops of 10 end at 30.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopTypes,
    ::testing::Values(LoopCase{"Restart", LoopType::Restart, {2.5f, 5, 7.5f, 10, 2.5f, 5, 7.5f, 10, 2.5f, 5, 7.5f, 10}},
                      LoopCase{"Yoyo", LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
                      LoopCase{"Incremental",
                               LoopType::Incremental,
                               {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22.5f, 25, 27.5f, 30}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
  float value = 0;
  Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Step(0.25);
  EXPECT_NEAR(value, 0.0625f, 1e-5);
  Step(1.0);  // 0.25 s into the way back: the mirror image of 0.75 s
  // 0.75 * 0.75 = 0.5625. Easing the way back as a fresh in-quad from 1 to 0 would give 1 - 0.0625
  // = 0.9375 instead.
  EXPECT_NEAR(value, 0.5625f, 1e-5);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
  float value = 0;
  int steps = 0;
  bool completed = false;
  Tween tween = Tween::Float(0, 10, 1, [&](float v) { value = v; })
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnStepComplete([&] { ++steps; })
                    .OnComplete([&] { completed = true; });
  // 41 frames of 0.25 s are 10.25 s: ten loop ends, and a quarter of the way into the eleventh
  // loop, which runs upwards again.
  Step(0.25, 41);
  EXPECT_NEAR(value, 2.5f, 1e-4);
  EXPECT_EQ(steps, 10);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(tween.IsPlaying());
  // The duration includes the loops unless false is passed, which gives a single loop.
  EXPECT_TRUE(std::isinf(tween.Duration()));
  EXPECT_EQ(tween.Duration(false), 1);
}

TEST_F(TweenTest, ALongFrameCrossesEveryLoopBoundaryOnItsWay) {
  float value = 0;
  int steps = 0, completes = 0;
  Tween::Float(0, 10, 1, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(3)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  // One frame crosses the ends at 1 s and 2 s and stops halfway through the third loop. Each end
  // has to be reported, not just the last.
  Step(2.5);
  EXPECT_EQ(steps, 2);
  EXPECT_NEAR(value, 5, 1e-4);
  // Runs to 3.5 s; the 0.5 s past the end must not push the value beyond 10.
  Step(1);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, ALoopFarShorterThanAFrameWalksOnlyItsLastLoopEndsEachFrame) {
  float value = -1;
  int steps = 0;
  // 16.7 million loop ends fall in one frame; the frame reports a bounded few
  // and lands where the whole walk would have (an even loop count: the start).
  Tween::Float(0, 10, 1e-9f, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; });
  Step(1.0 / 60);
  EXPECT_GT(steps, 0);
  // Only an upper limit is pinned: running the callback for each of millions of loop ends would
  // stall the frame.
  EXPECT_LE(steps, 64);
  EXPECT_GE(value, 0);
  EXPECT_LE(value, 10);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstUpdate) {
  Transform* t = Make();
  int completes = 0;
  Tween::MoveX(t, 4, 0).OnComplete([&] { ++completes; });
  // Making the tween writes nothing, even with no time to wait; the value changes in the next
  // update.
  EXPECT_EQ(t->localPosition.x, 0);
  Step(1.0 / 60);
  EXPECT_EQ(t->localPosition.x, 4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueWhereItIs) {
  Transform* t = Make();
  std::vector<std::string> log;
  Tween tween = Tween::MoveX(t, 10, 1)
                    .SetEase(Ease::Linear)
                    .OnComplete([&] { log.push_back("complete"); })
                    .OnKill([&] { log.push_back("kill"); });
  Step(0.5);
  tween.Kill();
  // The handle is dead at once, not only after the next frame.
  EXPECT_FALSE(tween.IsActive());
  Step(0.5, 2);
  EXPECT_NEAR(t->localPosition.x, 5, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  tween.Kill();  // a second kill through the stale handle does nothing
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndFirst) {
  Transform* t = Make();
  std::vector<std::string> log;
  Tween tween = Tween::MoveX(t, 10, 1)
                    .SetDelay(2)
                    .OnComplete([&] { log.push_back("complete"); })
                    .OnKill([&] { log.push_back("kill"); });
  Step(0.5);  // still in its delay
  // The start value has not been read yet at this point, but the jump to the end still has to
  // work. OnComplete runs before OnKill.
  tween.Kill(true);
  EXPECT_EQ(t->localPosition.x, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndAutoKills) {
  Transform* t = Make();
  int completes = 0;
  Tween tween = Tween::Scale(t, 3.0f, 1).OnComplete([&] { ++completes; });
  Step(0.25);
  tween.Complete();
  // The single number scales all three axes, z included.
  EXPECT_EQ(t->localScale, (Vec3{3, 3, 3}));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CompleteOfAnEndlessTweenFinishesTheLoopUnderWay) {
  float value = 0;
  int completes = 0;
  Tween tween = Tween::Float(0, 10, 1, [&](float v) { value = v; })
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Incremental)
                    .OnComplete([&] { ++completes; });
  Step(0.5, 5);  // 2.5 s: in the third loop
  tween.Complete();
  // The third loop runs from 20 to 30. An endless tween has no final value, so the end of the loop
  // under way is used.
  EXPECT_EQ(value, 30);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, AKeptTweenCanBeRestartedAfterItFinished) {
  Transform* t = Make();
  t->localPosition.x = 1;
  int completes = 0;
  Tween tween = Tween::MoveX(t, 5, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  // 1.5 s for a 1 s tween: a kept tween that has finished must not complete again in the spare
  // frame.
  Step(0.5, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());
  // A finished but kept tween still counts as active, only not as playing.
  EXPECT_EQ(Tween::ActiveCount(), 1u);
  EXPECT_EQ(Tween::PlayingCount(), 0u);
  t->localPosition.x = 100;  // the start value read at the first start stays
  tween.Restart();
  // Restart writes the start value right away, without waiting for a frame.
  EXPECT_EQ(t->localPosition.x, 1);
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 3, 1e-4);
  Step(0.5);
  EXPECT_EQ(t->localPosition.x, 5);
  EXPECT_EQ(completes, 2);
  // With auto-kill off, the tween stays until it is killed by hand.
  tween.Kill();
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Transform* t = Make();
  Tween tween = Tween::MoveX(t, 10, 1).SetEase(Ease::Linear);
  Step(0.25);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_EQ(Tween::PlayingCount(), 0u);
  EXPECT_EQ(Tween::ActiveCount(), 1u);
  Step(0.25, 4);
  // The second spent in pause is not caught up later: playing resumes from 0.25 s.
  EXPECT_NEAR(t->localPosition.x, 2.5f, 1e-4);
  tween.Play();
  Step(0.25);
  EXPECT_NEAR(t->localPosition.x, 5, 1e-4);
}

TEST_F(TweenTest, GotoSetsTheStateWithoutCallbacks) {
  float value = 0;
  int steps = 0;
  Tween tween = Tween::Float(0, 10, 1, [&](float v) { value = v; })
                    .SetEase(Ease::Linear)
                    .SetLoops(2, LoopType::Yoyo)
                    .OnStepComplete([&] { ++steps; });
  // 1.5 s is halfway through the second loop, which runs backwards, so the value is 5. It works
  // before the first update as well.
  tween.Goto(1.5f);
  EXPECT_NEAR(value, 5, 1e-4);
  EXPECT_EQ(tween.CompletedLoops(), 1);
  // Goto pauses the tween unless its second argument is true, as in the next call.
  EXPECT_FALSE(tween.IsPlaying());
  tween.Goto(0.25f, true);
  EXPECT_NEAR(value, 2.5f, 1e-4);
  // Neither the jump over the loop end at 1 s nor the jump back over it is reported.
  EXPECT_EQ(steps, 0);
  Step(0.25);
  EXPECT_NEAR(value, 5, 1e-4);
}

TEST_F(TweenTest, GameTimeTweensStopAtTimeScaleZeroRealTimeOnesGoOn) {
  float game = 0, real = 0;
  Tween::Float(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
  Tween::Float(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
  Time::timeScale = 0;
  Step(0.5);
  EXPECT_EQ(game, 0);
  EXPECT_NEAR(real, 0.5f, 1e-5);
  Time::timeScale = 0.5f;
  Step(0.5);
  // Half a second at half speed adds 0.25 s of game time. The other tween has had its full second
  // by now.
  EXPECT_NEAR(game, 0.25f, 1e-5);
  EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTween) {
  GameObject* go = GameObject::Create("target");
  bool killed = false, completed = false;
  Tween tween = Tween::MoveX(go->transform(), 10, 1)
                    .OnKill([&] { killed = true; })
                    .OnComplete([&] { completed = true; });
  Step(0.25);
  Destroy(go);  // at the end of the next frame
  Step(0.25);
  // The tween still ran normally in the frame that removed the object. It finds its target gone
  // only in the next one.
  EXPECT_TRUE(tween.IsActive());
  Step(0.25);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(killed);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedByTheTweensOwnCallbackIsNeverTouchedAgain) {
  GameObject* go = GameObject::Create("target");
  int steps = 0;
  Tween tween = Tween::ScaleX(go->transform(), 3, 0.25f).SetLoops(4).OnStepComplete([&] {
    if (++steps == 1) DestroyImmediate(go);  // freed here; the next loops must not write to it
  });
  Step(1.0);  // one frame across all four loops
  // Three more loop ends lie in the same frame, but after the target is gone none may be played or
  // reported.
  EXPECT_EQ(steps, 1);
  Step(0.25);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CompletingATweenWhoseTargetIsGoneOnlyKillsIt) {
  GameObject* go = GameObject::Create("target");
  std::vector<std::string> log;
  Tween tween = Tween::MoveX(go->transform(), 10, 1)
                    .OnComplete([&] { log.push_back("complete"); })
                    .OnKill([&] { log.push_back("kill"); });
  Step(0.25);
  DestroyImmediate(go);
  tween.Complete();
  // There is nothing left to write the end value to, so the completion is not reported; only the
  // kill is.
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, GenericTweenWithATargetStopsCallingItsSetterWhenTheTargetGoes) {
  GameObject* go = GameObject::Create("owner");
  int reads = 0, writes = 0;
  Tween::To(
      [&] {
        ++reads;
        return 0.0f;
      },
      [&](const float&) { ++writes; }, 1.0f, 1, go);
  Step(0.25);
  // The getter is called once, when the tween starts, and not for every frame.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(writes, 1);
  DestroyImmediate(go);
  Step(0.25, 3);
  // A setter usually writes into the object it belongs to, so calling it after the object is gone
  // would touch freed memory.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ACallbackMayKillItsOwnTween) {
  float value = 0;
  int updates = 0;
  bool completed = false;
  int kills = 0;
  // Declared before the chain so the callbacks can capture it by reference. The assignment has
  // filled it by the time the first frame runs them.
  Tween tween;
  tween = Tween::Float(0, 1, 1, [&](float v) { value = v; })
              .SetEase(Ease::Linear)
              .OnUpdate([&] {
                ++updates;
                if (value >= 0.5f) tween.Kill();
              })
              .OnComplete([&] { completed = true; })
              .OnKill([&] { ++kills; });
  Step(0.25, 8);
  // The kill comes in the second frame, at 0.5. The six frames left over must neither update the
  // tween nor complete it.
  EXPECT_EQ(updates, 2);
  EXPECT_NEAR(value, 0.5f, 1e-5);
  EXPECT_FALSE(completed);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, AStepCallbackThatKillsStopsTheLoopsInTheSameFrame) {
  float value = 0;
  int steps = 0;
  Tween tween;
  tween = Tween::Float(0, 10, 0.25f, [&](float v) { value = v; })
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Incremental)
              .OnStepComplete([&] {
                if (++steps == 2) tween.Kill();
              });
  Step(2.0);  // eight loops' worth in one frame
  EXPECT_EQ(steps, 2);
  // The end of the second loop. Playing all eight loops of the frame would have given 80.
  EXPECT_EQ(value, 20);
}

TEST_F(TweenTest, ACompleteCallbackCanKillOrCompleteItselfSafely) {
  int completes = 0, kills = 0;
  Tween tween;
  tween = Tween::Float(0, 1, 0.25f, [](float) {})
              .OnComplete([&] {
                ++completes;
                // The tween already counts as finished inside its own OnComplete. If these two
                // calls completed it again, the callback would call itself without end.
                tween.Complete();
                tween.Kill(true);
              })
              .OnKill([&] { ++kills; });
  Step(0.25, 2);
  EXPECT_EQ(completes, 1);
  // The kill asked for in the callback and the automatic one must come to a single OnKill.
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ACompleteCallbackStartsTheNextTweenWhichMovesFromTheNextFrame) {
  Transform* t = Make();
  // t is captured by value at each level, because the inner callbacks are made and run in later
  // frames.
  Tween::MoveX(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete([t] {
    Tween::MoveX(t, 2, 0.5f).SetEase(Ease::Linear).OnComplete([t] {
      Tween::MoveX(t, 3, 0.5f).SetEase(Ease::Linear);
    });
  });
  Step(0.25, 2);
  // The first tween ends exactly with the second frame, so no time is left over for its successor.
  EXPECT_EQ(t->localPosition.x, 1);
  EXPECT_EQ(Tween::ActiveCount(), 1u);  // the second one, made but not advanced yet
  Step(0.25);
  EXPECT_NEAR(t->localPosition.x, 1.5f, 1e-4);
  Step(0.25, 3);
  EXPECT_EQ(t->localPosition.x, 3);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeByACallbackStartsAtTheMomentOfTheEventNotAtTheNextFrame) {
  // The first tween ends 0.05 s into its second frame; the rest of that frame
  // counts for the tween its callback makes.
  float value = 0;
  Tween::Float(0, 1, 0.3f, [](float) {}).OnComplete([&] {
    Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
  });
  Step(0.25, 2);
  // Made during this frame but not advanced in it, so its setter has not been called.
  EXPECT_EQ(value, 0);
  Step(0.25);
  // 0.2 s left of the second frame plus this frame's 0.25 s.
  EXPECT_NEAR(value, 0.45f, 1e-5);
}

TEST_F(TweenTest, AChainOfTweensKeepsItsTotalLength) {
  // Three links of 0.31 s in frames of 1/60 s: done after 0.93 s, on frame
  // 56 (not 57, as when each link waited for a frame of its own to start).
  Transform* t = Make();
  int doneFrame = 0;
  Tween::MoveX(t, 1, 0.31f).OnComplete([&, t] {
    Tween::MoveX(t, 2, 0.31f).OnComplete([&, t] {
      Tween::MoveX(t, 3, 0.31f).OnComplete([&] { doneFrame = Time::frameCount; });
    });
  });
  RunFrames(60);
  // 0.93 s * 60 = 55.8, so frame 56. A single link takes 18.6 frames; rounding each up to 19 would
  // give 57.
  EXPECT_EQ(doneFrame, 56);
  EXPECT_EQ(t->localPosition.x, 3);
}

TEST_F(TweenTest, ACompleteCallbackMayRestartItsOwnTween) {
  int completes = 0;
  Tween tween;
  tween = Tween::Float(0, 1, 0.5f, [](float) {}).OnComplete([&] {
    // Restarting from inside the completion has to win over auto-kill, or the tween would be gone
    // after the first run.
    if (++completes < 3) tween.Restart();
  });
  // Three runs need 1.5 s; the other 1.5 s show that no fourth one follows.
  Step(0.5, 6);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheTweensNotYetAdvancedThisFrame) {
  float a = 0, b = 0, c = 0;
  // The callback runs after this tween has written its value, so a reads 0.25. The other two are
  // still waiting for their turn in the same frame and have to be skipped.
  Tween::Float(0, 1, 1, [&](float v) { a = v; }).SetEase(Ease::Linear).OnUpdate([] { Tween::KillAll(); });
  Tween::Float(0, 1, 1, [&](float v) { b = v; }).SetEase(Ease::Linear);
  Tween::Float(0, 1, 1, [&](float v) { c = v; }).SetEase(Ease::Linear);
  Step(0.25, 2);
  EXPECT_NEAR(a, 0.25f, 1e-5);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfATargetLeavesTheOthers) {
  Transform* a = Make("a");
  Transform* b = Make("b");
  Tween::MoveX(a, 10, 1).SetEase(Ease::Linear);
  Tween::ScaleX(a, 4, 1).SetEase(Ease::Linear);
  Tween::MoveX(b, 10, 1).SetEase(Ease::Linear);
  EXPECT_EQ(Tween::CountOf(a), 2);
  EXPECT_TRUE(Tween::IsTweening(b));
  Step(0.5);
  // Returns how many tweens it killed: the move and the scale, but not the one on b.
  EXPECT_EQ(Tween::KillTweensOf(a), 2);
  EXPECT_FALSE(Tween::IsTweening(a));
  Step(0.5);
  EXPECT_NEAR(a->localPosition.x, 5, 1e-4);
  // Stopped halfway: 1 + (4 - 1) * 0.5 = 2.5.
  EXPECT_NEAR(a->localScale.x, 2.5f, 1e-4);
  EXPECT_EQ(b->localPosition.x, 10);
}

TEST_F(TweenTest, KillTweensOfAGameObjectIncludesItsComponentsAndCanComplete) {
  GameObject* go = GameObject::Create("a");
  Tween::MoveX(go->transform(), 10, 1);
  // This tween has no target of its own and is found through its link. The move is found through
  // the Transform, a component of the object.
  Tween::Float(0, 1, 1, [](float) {}).SetLink(go);
  Step(0.25);
  EXPECT_EQ(Tween::KillTweensOf(go, true), 2);
  EXPECT_EQ(go->transform()->localPosition.x, 10);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteTweensOfFinishesOnlyThatTarget) {
  Transform* a = Make("a");
  Transform* b = Make("b");
  Tween::MoveX(a, 10, 1);
  Tween::MoveX(b, 10, 1).SetEase(Ease::Linear);
  // No frame has run yet, so completing has to work on a tween that never started.
  EXPECT_EQ(Tween::CompleteTweensOf(a), 1);
  EXPECT_EQ(a->localPosition.x, 10);
  Step(0.5);
  EXPECT_NEAR(b->localPosition.x, 5, 1e-4);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsLink) {
  GameObject* owner = GameObject::Create("owner");
  float value = 0;
  Tween tween = Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLink(owner);
  Step(0.25);
  DestroyImmediate(owner);
  Step(0.25);
  EXPECT_FALSE(tween.IsActive());
  // The link is checked before the tween advances, so the value stays where the last frame left
  // it.
  EXPECT_NEAR(value, 0.25f, 1e-5);
}

TEST_F(TweenTest, HandlesOfNoTweenAndOfAGoneEngineDoNothing) {
  Tween none;
  none.Kill(true);
  none.Complete();
  none.Restart();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none);
  // Id 0 stands for no tween; the live tween below must have another one.
  EXPECT_EQ(none.Id(), 0u);
  EXPECT_EQ(none.Duration(), 0);

  Tween tween = Tween::MoveX(Make(), 1, 1).SetAutoKill(false);
  EXPECT_NE(tween.Id(), 0u);
  engine.reset();  // every tween goes with its engine
  tween.Kill(true);
  tween.Restart();
  // Setters return a handle even when there is no tween behind it, so a chain of calls can go on.
  tween.SetEase(Ease::Linear).SetLoops(3).OnComplete([] {});
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// Tweens run after LateUpdate: a behaviour sees this frame's tween values only next frame.
class Probe : public Behaviour {
 public:
  // Hooks that a test fills in as needed. Calling an empty std::function throws, so each one is
  // checked first.
  std::function<void()> onUpdate, onLate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLate) onLate();
  }
};

TEST_F(TweenTest, TweensAdvanceAfterLateUpdateWithTheFramesTime) {
  Transform* t = Make();
  auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
  std::vector<float> late;
  probe->onLate = [&] { late.push_back(t->localPosition.x); };
  bool made = false;
  probe->onUpdate = [&] {
    // The flag keeps later frames from starting another tween each time.
    if (!made) Tween::MoveX(t, 1, 0.5f).SetEase(Ease::Linear);  // made in Update: advances this frame
    made = true;
  };
  Step(0.25, 2);
  ASSERT_EQ(late.size(), 2u);
  // The first LateUpdate still reads 0, since the tween made in this frame's Update moves only
  // afterwards. The second reads the 0.5 reached in the first frame.
  EXPECT_EQ(late[0], 0);
  EXPECT_NEAR(late[1], 0.5f, 1e-5);
  EXPECT_EQ(t->localPosition.x, 1);
}

}  // namespace
