// Moving, rotating, blinking, shaking and joining props.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/props/TY_Move.h"
#include "game/props/TY_Rotate.h"
#include "game/props/TY_SetActive.h"
#include "game/props/TY_Shake.h"
#include "game/props/TY_StoneBlock.h"
#include "game/props/TY_Tether.h"
#include "tests/game/props_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Adds nothing to the shared fixture; it gives the single tests here one suite name. The
// parameterised suites below derive from the same fixture separately, because each carries its own
// case type.
class PropsMotionTest : public propstest::PropsFixture {};

struct MoveCase {
  bool loop;
  float seconds;
  // Worked value for a looping move at 3 s: 2 s out reach x = 5, then 1 s back at 2 units per
  // second gives 3.
  float expectedX;  // start at x = 1, ValuePos (4, 0) over 2 s
};

class TyMoveCases : public propstest::PropsFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TyMoveCases, SlidesLinearlyByValuePosAndYoyosWhenLooping) {
  const MoveCase c = GetParam();
  GameObject* go = GameObject::Create("Platform");
  go->transform()->SetPosition({1, 2, 0});
  auto* move = go->AddComponent<TY_Move>();
  move->ValuePos = {4, 0, 0};
  move->Time = 2;
  move->IsLoop = c.loop;
  RunSeconds(c.seconds);
  // The speed is 2 units per second, so 1e-3 leaves room for half a millisecond of drift: the
  // movement must be in step with the game clock, not a frame late.
  EXPECT_NEAR(go->transform()->position().x, c.expectedX, 1e-3) << "after " << c.seconds << " s";
  EXPECT_NEAR(go->transform()->position().y, 2, 1e-5);
}

// Looping cases sample a whole 4 s cycle and then 5 s, which must equal the value at 1 s. The
// single move is sampled again at 6 s, long after its end, to show that it rests at x = 5 and does
// not come back.
INSTANTIATE_TEST_SUITE_P(Timeline, TyMoveCases,
                         ::testing::Values(MoveCase{true, 0.5f, 2}, MoveCase{true, 1, 3}, MoveCase{true, 2, 5},
                                           MoveCase{true, 3, 3}, MoveCase{true, 4, 1}, MoveCase{true, 5, 3},
                                           MoveCase{false, 1, 3}, MoveCase{false, 2, 5}, MoveCase{false, 6, 5}));

TEST_F(PropsMotionTest, DisabledMoveWaitsUntilEnabledThenStartsFromWhereItIs) {
  GameObject* go = GameObject::Create("Rail");
  auto* move = go->AddComponent<TY_Move>();
  move->ValuePos = {0, 3, 0};
  move->Time = 1;
  move->IsLoop = false;
  move->SetEnabled(false);
  // Twice the length of the move: if a disabled component kept time, the object would already
  // stand at y = 3.
  RunSeconds(2);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 0);
  EXPECT_FALSE(move->Movement().IsActive());
  move->SetEnabled(true);
  RunSeconds(0.5);
  // Half of the one-second move gives 1.5. The tolerance of 0.06 is 0.02 s at 3 units per second,
  // which leaves room for a start about one frame late.
  EXPECT_NEAR(go->transform()->position().y, 1.5f, 0.06f);
  RunSeconds(1);
  // By now 1.5 s have passed since enabling, so the move is over and the late start no longer
  // matters; hence the tighter tolerance.
  EXPECT_NEAR(go->transform()->position().y, 3, 1e-4);
}

struct RotateCase {
  engine::LoopType loop;
  float seconds;
  // Includes the parent's 30 degrees. With 360 degrees in 5 s the blade turns 72 a second, so 1.25
  // s adds 90 and the value is 120.
  float expected;  // world rotation, degrees
};

class TyRotateCases : public propstest::PropsFixture, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(TyRotateCases, AddsAnglesEveryTimeSecondsAboutTheWorldAxis) {
  const RotateCase c = GetParam();
  GameObject* parent = GameObject::Create("Holder");
  parent->transform()->localRotation = 30;  // the blade's own angle is measured in the world
  GameObject* go = GameObject::Create("Rotatingblade", parent->transform());
  auto* rot = go->AddComponent<TY_Rotate>();
  rot->loopType = c.loop;
  // The expected angles are worked out from these defaults, so a changed default fails here first
  // and not as a puzzling angle below.
  EXPECT_EQ(rot->Angles, 360);
  EXPECT_FLOAT_EQ(rot->Time, 5);
  EXPECT_EQ(rot->rotateMode, engine::RotateMode::WorldAxisAdd);
  RunSeconds(c.seconds);
  float got = go->transform()->rotation();
  // The remainder brings the difference into -180 to 180, so 480 and 120 count as the same
  // direction and a wrapped angle passes.
  EXPECT_NEAR(std::remainder(got - c.expected, 360.0f), 0, 0.5f) << "after " << c.seconds << " s: " << got;
  // Only here must the angle itself keep growing: 480 after 6.25 s, where the check above would
  // also accept 120.
  if (c.loop == engine::LoopType::Incremental) {
    EXPECT_NEAR(got, c.expected, 0.5f);
  }
}

// 6.25 s is one full loop of 5 s plus 1.25 s. Restart begins again and stands at 90, Incremental
// adds to the finished turn and stands at 450, and Yoyo runs back from 360 to 270, each on top of
// the parent's 30.
INSTANTIATE_TEST_SUITE_P(Loops, TyRotateCases,
                         ::testing::Values(RotateCase{engine::LoopType::Restart, 1.25f, 30 + 90},
                                           RotateCase{engine::LoopType::Restart, 2.5f, 30 + 180},
                                           RotateCase{engine::LoopType::Restart, 6.25f, 30 + 90},
                                           RotateCase{engine::LoopType::Incremental, 6.25f, 30 + 450},
                                           RotateCase{engine::LoopType::Yoyo, 6.25f, 30 + 270}));

TEST_F(PropsMotionTest, BlinkingNodeStartsVisibleAndTogglesWithItsParentsColliderEveryTwoSeconds) {
  GameObject* parent = Block({0, 0}, {1, 1}, "Gate");
  auto* coll = parent->GetComponent<engine::BoxCollider2D>();
  GameObject* nodes = GameObject::Create("Nodes", parent->transform());
  nodes->AddComponent<TY_SetActive>();
  RunFrames(1);
  EXPECT_TRUE(nodes->activeSelf());
  EXPECT_TRUE(coll->enabled());
  // Frame-exact phases: on for [0, 2), off for [2, 4), on again at 4.
  for (int phase = 0; phase < 5; ++phase) {
    // Each pass covers one two-second phase and checks in its middle, so the extra frame run
    // before the loop cannot push a check across a toggle.
    bool on = phase % 2 == 0;
    RunSeconds(1);
    EXPECT_EQ(nodes->activeSelf(), on) << "phase " << phase;
    EXPECT_EQ(coll->enabled(), on) << "phase " << phase;
    RunSeconds(1);
  }
}

TEST_F(PropsMotionTest, HiddenBlinkingNodeLetsTheBallThroughItsParent) {
  Ground(-3);
  GameObject* parent = Block({0, 0}, {2, 0.3f}, "Gate");
  GameObject::Create("Nodes", parent->transform())->AddComponent<TY_SetActive>();
  // Just past the first toggle. The gate stays off until 4 s, so the ball's one second of falling
  // ends, at about 3.1 s, before it closes again.
  RunSeconds(2.1);  // now off
  GameObject* ball = Ball({0, 1.5f});
  RunSeconds(1);
  // A ball held by the gate would stay above y = 0, and the ground at -3 lies well below this
  // limit.
  EXPECT_LT(ball->transform()->position().y, -1) << "the gate's collider should be off";
}

TEST_F(PropsMotionTest, ShakeWobblesTheScaleAndEndsOnTheOriginalEvenWhenHitRepeatedly) {
  GameObject* go = Block({0, 0}, {1, 1}, "Jelly");
  // A scale other than 1 shows that the shake returns to the object's own scale and not to a fixed
  // one.
  go->transform()->localScale = {2, 2, 1};
  go->AddComponent<TY_Shake>();
  GameObject* first = Ball({0, 1.2f}, {0, -6});
  bool wobbled = false;
  // Looks at every frame, because a swinging scale passes through 2 again and again and a single
  // sample could miss the wobble.
  for (int i = 0; i < 20; ++i) {
    RunFrames(1);
    if (std::fabs(go->transform()->localScale.x - 2) > 0.05f) wobbled = true;
  }
  EXPECT_TRUE(wobbled);
  // A second and third contact while the shake runs.
  GameObject* second = Ball({0.3f, 1.5f}, {0, -8});
  RunFrames(8);
  GameObject* third = Ball({-0.3f, 1.5f}, {0, -8});
  RunFrames(4);
  // Balls resting on a wobbling object keep touching it anew; take them away
  // and the last shake runs out on the original scale.
  for (GameObject* b : {first, second, third}) engine::Destroy(b);
  RunSeconds(0.6);
  EXPECT_NEAR(go->transform()->localScale.x, 2, 1e-4);
  EXPECT_NEAR(go->transform()->localScale.y, 2, 1e-4);
}

TEST_F(PropsMotionTest, StoneBlockJoinsTheBrickOnceWhenTheBallHitsIt) {
  GameObject* brick = GameObject::Create("Brick");
  brick->tag = "Brick";
  // Far from the stone, so that keeping the world position differs from keeping the local one:
  // with local values kept, the stone would jump to x = 5.
  brick->transform()->SetPosition({5, 5, 0});
  GameObject* stone = Block({0, 0}, {1, 1}, "Stone Block");
  auto* block = stone->AddComponent<TY_StoneBlock>();
  // Something that is not the ball touches it first: nothing happens.
  Crate({0, 1}, "Crate");
  RunSeconds(0.5);
  EXPECT_FALSE(block->IsSetPar);
  EXPECT_EQ(stone->transform()->parent(), nullptr);
  Ball({-1.2f, 0}, {8, 0});
  RunSeconds(0.5);
  EXPECT_TRUE(block->IsSetPar);
  EXPECT_EQ(stone->transform()->parent(), brick->transform());
  EXPECT_NEAR(stone->transform()->position().x, 0, 1e-4);  // keeps its place in the world
  // It moves with the brick from now on.
  brick->transform()->SetPosition({6, 5, 0});
  // The stone's local x is -5 after joining, so a brick at 6 puts it at 1.
  EXPECT_NEAR(stone->transform()->position().x, 1, 1e-4);
}

TEST_F(PropsMotionTest, StoneBlockWithoutABrickStaysPut) {
  GameObject* stone = Block({0, 0}, {1, 1}, "Stone Block");
  auto* block = stone->AddComponent<TY_StoneBlock>();
  Ball({-1.2f, 0}, {8, 0});
  RunSeconds(0.5);
  // The flag records that the ball has hit, not that a parent was found, so it must not be read as
  // proof of one.
  EXPECT_TRUE(block->IsSetPar);
  EXPECT_EQ(stone->transform()->parent(), nullptr);
}

// The arm of a stone block runs from the wheel that will carry it to the
// block, and turns with the block once it rides on the wheel; with nothing
// to ride on there is no arm.
TEST_F(PropsMotionTest, AStoneBlocksArmReachesFromItsWheelAndRidesRoundWithIt) {
  GameObject* wheel = GameObject::Create("Wheel");
  // The stone finds its ride by this tag; the object's name plays no part.
  wheel->tag = "Brick";
  wheel->transform()->SetPosition({0, 2, 0});
  auto* turn = wheel->AddComponent<TY_Rotate>();
  // A full turn in 4 s is 90 degrees a second.
  turn->Time = 4;
  GameObject* stone = Block({0, 0}, {0.5f, 0.5f}, "Stone Block");
  stone->AddComponent<TY_StoneBlock>();
  GameObject* arm = GameObject::Create("Arm", stone->transform());
  auto* line = arm->AddComponent<engine::LineRenderer>();
  arm->AddComponent<TY_Tether>();
  // Where the arm is drawn, in the world.
  auto end = [&](int i) { return arm->transform()->TransformPoint(line->GetPosition(i)); };
  RunFrames(2);
  // Stops the test here if the count is wrong, since the checks below read points 0 (the hub) and
  // 1 (the block) by index.
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_TRUE(line->enabled());
  EXPECT_NEAR(Vec3::Distance(end(0), {0, 2, 0}), 0, 1e-4);
  EXPECT_NEAR(Vec3::Distance(end(1), {0, 0, 0}), 0, 1e-4);
  Ball({-1.2f, 0}, {8, 0});
  RunSeconds(0.5);
  ASSERT_EQ(stone->transform()->parent(), wheel->transform());
  RunSeconds(1);  // a quarter turn and more: the block swings round the hub
  const Vec3 block = stone->transform()->position();
  // The block hangs 2 units from the hub and has ridden for 1 to 1.5 s, so it has turned 90 to 135
  // degrees and its x is at least about 1.4 in size.
  EXPECT_GT(std::fabs(block.x), 0.5f) << "it rode round";
  EXPECT_NEAR(Vec3::Distance(end(1), {block.x, block.y, 0}), 0, 1e-4) << "the arm follows it";
  // The hub is the wheel's own centre, so this end stays put while the other one circles.
  EXPECT_NEAR(Vec3::Distance(end(0), {0, 2, 0}), 0, 1e-4);

  GameObject* alone = Block({4, 0}, {0.5f, 0.5f}, "Stone Block 2");
  // The wheel keeps its tag and stays in the scene, but an inactive one does not count. It is
  // switched off before the new arm runs its first frame.
  wheel->SetActive(false);
  GameObject* idle = GameObject::Create("Arm", alone->transform());
  auto* idleLine = idle->AddComponent<engine::LineRenderer>();
  idle->AddComponent<TY_Tether>();
  RunFrames(2);
  EXPECT_FALSE(idleLine->enabled()) << "no wheel: no arm";
}

}  // namespace
