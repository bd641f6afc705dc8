// Breaking pictures into fragments: cut ahead and released under the
// grandparent with a one-second clean-up, or cut at the moment of the break.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fracture/Fracture2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PolygonRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/props/ExplodeOnClick.h"
#include "game/props/Shatter.h"
#include "tests/game/props_fixture.h"

using engine::GameObject;

namespace {

class PropsShatterTest : public propstest::PropsFixture {
 protected:
  // level / container / bottle, standing at (x, y).
  GameObject* BottleIn(GameObject* container, float x, float y) {
    // The container decides where prepared fragments land: they go under its parent, or to the
    // scene root if it has none.
    GameObject* bottle = GameObject::Create("bottle", container->transform());
    bottle->transform()->SetPosition({x, y, 0});
    bottle->AddComponent<engine::SpriteRenderer>()->sprite =
        engine::Resources::Load<engine::Sprite>("Sprites/bottle_target");
    bottle->AddComponent<engine::Rigidbody2D>();
    // With a height of 1.1 the base of a bottle at the origin lies at y = -0.55, the hit point
    // most of these tests pass.
    bottle->AddComponent<engine::BoxCollider2D>()->size = {0.4f, 1.1f};
    return bottle;
  }
  static int ActiveChildren(GameObject* parent) {
    int n = 0;
    // Adds each flag as 0 or 1, over direct children only, so hidden fragments and those still
    // under a bottle are not counted.
    for (engine::Transform* c : parent->transform()->children()) n += c->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(PropsShatterTest, PreparedFragmentsAreHiddenUnderTheObjectAndDrawnAsOneUnitInFront) {
  GameObject* level = GameObject::Create("level");
  GameObject* bottle = BottleIn(GameObject::Create("BottleObjs", level->transform()), 0, 0);
  engine::Fracture2D* breaker = props::ShatterComponent(bottle);
  EXPECT_EQ(breaker->extraPoints, 20);
  EXPECT_EQ(props::ShatterComponent(bottle), breaker) << "one component per object";
  props::PrepareShatter(breaker);
  auto fragments = breaker->fragments();
  ASSERT_EQ(fragments.size(), 21u);
  for (GameObject* f : fragments) {
    // Prepared pieces exist from now on but must not be seen or collide until the break, when they
    // are released.
    EXPECT_FALSE(f->activeSelf());
    EXPECT_EQ(f->transform()->parent(), bottle->transform());
    auto* group = f->GetComponent<engine::SortingGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingLayerName, "Foreground");
    // Pieces never knock what moves (bottles, blocks): only the ball and what is fixed.
    auto* collider = f->GetComponent<engine::Collider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->debris);
  }
}

TEST_F(PropsShatterTest, BreakDropsTheFragmentsUnderTheGrandparentAndClearsThemASecondLater) {
  Ground(-2);
  GameObject* level = GameObject::Create("level");
  GameObject* container = GameObject::Create("BottleObjs", level->transform());
  GameObject* bottle = BottleIn(container, 0, 0);
  engine::Fracture2D* breaker = props::ShatterComponent(bottle);
  props::PrepareShatter(breaker);
  // Taken before the break, because the bottle is gone one frame later and only a handle can tell.
  engine::Handle<GameObject> alive = bottle;
  auto fell = props::Shatter(bottle, breaker, {0, -0.55f});
  ASSERT_EQ(fell.size(), 21u);
  RunFrames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(ActiveChildren(level), 1 + 21);  // the container and the fragments
  for (auto& f : fell) {
    ASSERT_TRUE(f);
    EXPECT_EQ(f->transform()->parent(), level->transform());
  }
  float startY = fell[0]->transform()->position().y;
  RunSeconds(0.5);
  EXPECT_LT(fell[0]->transform()->position().y, startY) << "they fall";
  // Together with the frame and the half second above, this ends just after the one-second
  // clean-up.
  RunSeconds(0.55);
  for (auto& f : fell) EXPECT_FALSE(f);
  EXPECT_EQ(ActiveChildren(level), 1);
}

TEST_F(PropsShatterTest, BottleAtTheSceneRootDropsItsFragmentsAtTheRoot) {
  GameObject* bottle = BottleIn(GameObject::Create("BottleObjs"), 0, 0);
  engine::Fracture2D* breaker = props::ShatterComponent(bottle);
  props::PrepareShatter(breaker);
  auto fell = props::Shatter(bottle, breaker, {0, -0.55f});
  ASSERT_FALSE(fell.empty());
  // The container has no parent, so there is no grandparent to receive the pieces, and a null
  // parent means the scene root.
  EXPECT_EQ(fell[0]->transform()->parent(), nullptr);
  RunSeconds(1.1);
  EXPECT_FALSE(fell[0]);
}

TEST_F(PropsShatterTest, LeavingTheLevelBeforeTheCleanUpIsHarmless) {
  GameObject* level = GameObject::Create("level");
  GameObject* bottle = BottleIn(GameObject::Create("BottleObjs", level->transform()), 0, 0);
  engine::Fracture2D* breaker = props::ShatterComponent(bottle);
  props::PrepareShatter(breaker);
  auto fell = props::Shatter(bottle, breaker, {0, -0.55f});
  RunFrames(2);
  // The fragments are children of the level and go with it. Running on for 1.5 s lets the clean-up
  // fall due when its objects no longer exist.
  engine::Destroy(level);
  RunSeconds(1.5);
  for (auto& f : fell) EXPECT_FALSE(f);
}

// The pieces of a break fly apart from where the object was hit, whatever
// side that is, spin, and fade out before they are cleared away.
class ShatterBurst : public PropsShatterTest, public ::testing::WithParamInterface<engine::Vec2> {};

TEST_P(ShatterBurst, PiecesMoveAwayFromTheHitSpinAndFade) {
  const engine::Vec2 hit = GetParam();
  GameObject* level = GameObject::Create("level");
  GameObject* bottle = BottleIn(GameObject::Create("BottleObjs", level->transform()), 0, 0);
  engine::Fracture2D* breaker = props::ShatterComponent(bottle);
  props::PrepareShatter(breaker);
  auto fell = props::Shatter(bottle, breaker, hit);
  ASSERT_EQ(fell.size(), 21u);
  std::vector<float> before;
  // No frame has run since the break, so positions and velocities are still those the break gave,
  // untouched by gravity or contacts.
  for (auto& f : fell) {
    const engine::Vec2 at = f->transform()->position().xy();
    before.push_back((at - hit).Magnitude());
    auto* body = f->GetComponent<engine::Rigidbody2D>();
    // A positive dot product means less than 90 degrees between the velocity and the direction
    // from the hit to the piece.
    EXPECT_GT(engine::Vec2::Dot(body->velocity(), at - hit), 0) << "thrown away from the hit";
    EXPECT_NEAR(body->velocity().Magnitude(), props::kBurstSpeed, 1e-3f) << "a bottle at rest: the burst alone";
  }
  RunSeconds(0.1);
  // Pieces knock into each other on the way out, so not every one gains the
  // same; together they spread away from the hit.
  int spinning = 0, farther = 0;
  float gained = 0;
  for (size_t i = 0; i < fell.size(); ++i) {
    ASSERT_TRUE(fell[i]);
    // The gain in distance since the break. It relies on `before` having the same order as `fell`.
    const float d = (fell[i]->transform()->position().xy() - hit).Magnitude() - before[i];
    gained += d / static_cast<float>(fell.size());
    farther += d > 0.02f;
    // Pieces may spin either way, so the size counts and not the sign.
    spinning += std::fabs(fell[i]->GetComponent<engine::Rigidbody2D>()->angularVelocity()) > 30;
  }
  EXPECT_GT(gained, 0.12f) << "the pieces spread out";
  EXPECT_GE(farther, 16) << "nearly every piece is farther from the hit";
  EXPECT_GT(spinning, 10);
  auto alpha = [&] { return fell[0]->GetComponent<engine::PolygonRenderer>()->color.a; };
  RunSeconds(0.25);
  // 0.35 s after the break the piece is still opaque.
  EXPECT_FLOAT_EQ(alpha(), 1) << "whole while they fly";
  RunSeconds(0.5);
  // At 0.85 s the clean-up has not come yet, so the piece must still be there for its colour to be
  // read.
  ASSERT_TRUE(fell[0]);
  EXPECT_LT(alpha(), 0.3f) << "nearly gone before the clean-up";
}

// Hits at the base, on the left and on the upper right, so a burst with a fixed direction would
// fail at least one of them.
INSTANTIATE_TEST_SUITE_P(Sides, ShatterBurst,
                         ::testing::Values(engine::Vec2{0, -0.55f}, engine::Vec2{-0.3f, 0.1f}, engine::Vec2{0.3f, 0.4f}));

TEST(ShatterBurstVelocity, IsTheBurstSpeedAwayFromTheHitAndUpWhenThereIsNoSide) {
  // From the hit to the piece is (3, 4), with length 5, so the direction is (0.6, 0.8).
  const engine::Vec2 v = props::BurstVelocity({1, 1}, {4, 5});
  EXPECT_NEAR(v.x, 0.6f * props::kBurstSpeed, 1e-5f);
  EXPECT_NEAR(v.y, 0.8f * props::kBurstSpeed, 1e-5f);
  // Hit and piece coincide, so there is no direction to scale to the burst speed; straight up is
  // the agreed answer and keeps a division by zero out of the result.
  const engine::Vec2 up = props::BurstVelocity({2, 2}, {2, 2});
  EXPECT_EQ(up.x, 0);
  EXPECT_EQ(up.y, props::kBurstSpeed);
}

struct RuntimeCase {
  bool hasBreaker;
  bool allowRuntimeSplit;
  // A cut gives 21 pieces, as with preparation. No breaker, or one that may not split at run time,
  // gives none.
  size_t fragments;
};

class ShatterWithoutPreparation : public PropsShatterTest, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(ShatterWithoutPreparation, CutsAtOnceWhenAllowedAndKeepsThoseFragments) {
  const RuntimeCase c = GetParam();
  GameObject* level = GameObject::Create("level");
  GameObject* bottle = BottleIn(level, 0, 0);
  // Null is a valid argument to Shatter: the bottle still goes, only without fragments.
  engine::Fracture2D* breaker = nullptr;
  if (c.hasBreaker) {
    breaker = bottle->AddComponent<engine::Fracture2D>();
    breaker->allowRuntimeSplit = c.allowRuntimeSplit;
  }
  engine::Handle<GameObject> alive = bottle;
  auto fell = props::Shatter(bottle, breaker, {0, -0.55f});
  EXPECT_EQ(fell.size(), c.fragments);
  // Twice the delay of the clean-up for prepared fragments, so pieces that are still there
  // afterwards were not scheduled for it.
  RunSeconds(2);
  EXPECT_FALSE(alive);
  int kept = 0;
  for (auto& f : fell) kept += static_cast<bool>(f);
  EXPECT_EQ(static_cast<size_t>(kept), c.fragments) << "no clean-up for fragments cut at the break";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShatterWithoutPreparation,
                         ::testing::Values(RuntimeCase{true, true, 21}, RuntimeCase{true, false, 0},
                                           RuntimeCase{false, false, 0}));

TEST_F(PropsShatterTest, ExplodeOnClickShattersOnItsFirstLandingOnly) {
  Ground(-2);
  GameObject* level = GameObject::Create("level");
  GameObject* vase = BottleIn(level, 0, 0);
  vase->name = "Vase";
  vase->AddComponent<engine::Fracture2D>();
  vase->AddComponent<ExplodeOnClick>();
  // Something that is not the ground lands on it first: nothing.
  Crate({0, 1.5f}, "Crate");
  RunSeconds(0.5);
  engine::Handle<GameObject> alive = vase;
  ASSERT_TRUE(alive);
  RunSeconds(1.5);  // it lands on the ground
  EXPECT_FALSE(alive);
  int fragments = 0;
  // Fragments are told apart by their body. The vase hung directly under the level and its pieces
  // are found there too, so pieces cut at the break stay with the object's parent, unlike prepared
  // ones.
  for (engine::Transform* c : level->transform()->children())
    fragments += c->gameObject()->GetComponent<engine::Rigidbody2D>() != nullptr;
  EXPECT_EQ(fragments, 21);
  RunSeconds(2);
  int still = 0;
  for (engine::Transform* c : level->transform()->children())
    still += c->gameObject()->GetComponent<engine::Rigidbody2D>() != nullptr;
  EXPECT_EQ(still, 21);
}

}  // namespace
