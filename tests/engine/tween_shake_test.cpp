/*
 * Runs shake tweens on scale, position and rotation and checks that the swings stay within their
 * strength and end on the original value. TenthOffsets samples the scale every tenth of a second,
 * which for a 1 s shake of 10 swings is the end of each swing, so the tests on fading and
 * direction can compare one swing with the next. The directions are random, so most tests check
 * bounds and lengths rather than exact values; one test repeats a run to show that it is
 * reproducible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ShakeTest : public testsupport::EngineFixture {
 protected:
  Transform* Make() { return GameObject::Create("shaken")->transform(); }
  void Step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->RunFrame(dt);
  }
  // Offsets of the scale from `origin` after each tenth of a second, for one second.
  std::vector<Vec2> TenthOffsets(Transform* t, Vec3 origin) {
    std::vector<Vec2> out;
    // Nine samples, not ten: the tenth would end a 1 s shake, where the value is back at the
    // origin and has no direction to compare.
    for (int k = 1; k <= 9; ++k) {
      Step(0.1);
      out.push_back({t->localScale.x - origin.x, t->localScale.y - origin.y});
    }
    return out;
  }
};

struct ScaleShakeCase {
  const char* name;
  Vec3 origin;
  float strength;
};

// Combines the engine fixture with parameters, which need WithParamInterface here because
// TestWithParam would bring a second test base class.
class ScaleShakes : public ShakeTest, public ::testing::WithParamInterface<ScaleShakeCase> {};

TEST_P(ScaleShakes, StayWithinStrengthAndEndOnTheOriginalScale) {
  const auto& c = GetParam();
  Transform* t = Make();
  t->localScale = c.origin;
  bool done = false;
  Tween::ShakeScale(t, 0.5f, c.strength, 10, 90, true).OnComplete([&] { done = true; });
  float widest = 0;
  // 30 frames of 1/60 s are exactly the 0.5 s of the shake, so the last frame is the one that
  // completes it.
  for (int frame = 0; frame < 30; ++frame) {
    RunFrames(1);
    const float dx = std::fabs(t->localScale.x - c.origin.x), dy = std::fabs(t->localScale.y - c.origin.y);
    EXPECT_LE(dx, c.strength + 1e-5f) << "frame " << frame;
    EXPECT_LE(dy, c.strength + 1e-5f) << "frame " << frame;
    EXPECT_EQ(t->localScale.z, c.origin.z);
    // Kept because a shake that never moved would pass the upper bounds.
    widest = std::max({widest, dx, dy});
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(t->localScale, c.origin);
  EXPECT_GT(widest, 0.3f * c.strength);  // it did shake
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleShakes,
                         ::testing::Values(ScaleShakeCase{"UnitScaleStrengthOne", {1, 1, 1}, 1},
                                           ScaleShakeCase{"OddScaleSmallStrength", {2, 3, 1}, 0.5f}),
                         [](const ::testing::TestParamInfo<ScaleShakeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShakeTest, WithoutFadeEverySwingReachesFullStrength) {
  Transform* t = Make();
  Tween::ShakeScale(t, 1, 0.8f, 10, 90, false);
  for (const Vec2& o : TenthOffsets(t, Vec3::One())) EXPECT_NEAR(o.Magnitude(), 0.8f, 1e-4);
}

TEST_F(ShakeTest, FadeOutShrinksTheSwingsEvenly) {
  Transform* t = Make();
  Tween::ShakeScale(t, 1, 1.0f, 10, 90, true);
  auto offsets = TenthOffsets(t, Vec3::One());
  // k = 0 is the swing at 0.1 s with length 9/10; k = 8 is the one at 0.9 s with 1/10.
  for (size_t k = 0; k < offsets.size(); ++k)
    EXPECT_NEAR(offsets[k].Magnitude(), (9.0f - static_cast<float>(k)) / 10.0f, 1e-4) << "swing " << k + 1;
}

TEST_F(ShakeTest, NoRandomnessSwingsStraightBackAndForth) {
  Transform* t = Make();
  Tween::ShakeScale(t, 1, 0.5f, 10, 0, false);
  auto offsets = TenthOffsets(t, Vec3::One());
  // Starts at 1 because each swing is compared with the one before. With randomness 0 the
  // direction turns by exactly half a circle, so both components change sign.
  for (size_t k = 1; k < offsets.size(); ++k) {
    EXPECT_NEAR(offsets[k].x, -offsets[k - 1].x, 1e-4);
    EXPECT_NEAR(offsets[k].y, -offsets[k - 1].y, 1e-4);
  }
}

TEST_F(ShakeTest, SomeRandomnessTurnsTheDirection) {
  Transform* t = Make();
  Tween::ShakeScale(t, 1, 0.5f, 10, 90, false);
  auto offsets = TenthOffsets(t, Vec3::One());
  int turned = 0;
  for (size_t k = 1; k < offsets.size(); ++k) {
    const Vec2 a = offsets[k - 1].Normalized(), b = offsets[k].Normalized();
    const float cosAngle = Vec2::Dot(a, b);
    EXPECT_LE(cosAngle, 1e-4f) << "a swing goes at least a quarter turn away from the last one";
    // A cosine of -0.999 is about 177 degrees, so a swing within some 3 degrees of straight back
    // does not count as turned. Nine swings give eight pairs.
    if (cosAngle > -0.999f) ++turned;
  }
  EXPECT_GT(turned, 4);
}

TEST_F(ShakeTest, ARunIsReproducibleAndLeavesTheGamesDrawsAlone) {
  auto record = [this] {
    Transform* t = Make();
    Tween::ShakeScale(t, 1, 1, 10, 90, true);
    return TenthOffsets(t, Vec3::One());
  };
  auto first = record();
  // Drawn after a whole shake. It has to equal the first draw after seeding, which is checked at
  // the end.
  const float gameDraw = Random::Value();
  // The old engine has to go before the new one is made, so the second run starts with no tweens
  // or objects left from the first.
  engine.reset();
  engine = std::make_unique<Engine>();
  Random::Seed(12345);
  auto second = record();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality, since the same sums have to run in both rounds.
  for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k], second[k]);
  // The fixture seeded the game's stream with 12345: the shake drew nothing from it.
  Random::Seed(12345);
  EXPECT_EQ(Random::Value(), gameDraw);
}

// Each case brings its own way to make the shake and to measure it, so one test body serves values
// of different types.
struct OtherShakeCase {
  const char* name;
  std::function<Tween(Transform*)> make;
  std::function<float(Transform*)> read;  // distance from the rest value (rest: position 0, rotation 30)
  float strength;
};

class OtherShakes : public ShakeTest, public ::testing::WithParamInterface<OtherShakeCase> {};

TEST_P(OtherShakes, StayWithinStrengthAndEndWhereTheyStarted) {
  Transform* t = Make();
  t->localRotation = 30;
  GetParam().make(t);
  float widest = 0;
  for (int frame = 0; frame < 60; ++frame) {
    RunFrames(1);
    const float d = GetParam().read(t);
    EXPECT_LE(d, GetParam().strength + 1e-4f) << "frame " << frame;
    widest = std::max(widest, d);
  }
  // Exactly 0: the end has to restore the stored value, not merely come near it through shrinking
  // swings.
  EXPECT_EQ(GetParam().read(t), 0);
  EXPECT_GT(widest, 0.3f * GetParam().strength);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherShakes,
    ::testing::Values(
        OtherShakeCase{"Position", [](Transform* t) { return Tween::ShakePosition(t, 1, 2); },
                       [](Transform* t) {
                         // The larger component, not the length of the offset, is compared with
                         // the strength.
                         return std::max(std::fabs(t->localPosition.x), std::fabs(t->localPosition.y));
                       },
                       2},
        OtherShakeCase{"Rotation", [](Transform* t) { return Tween::ShakeRotation(t, 1, 45); },
                       [](Transform* t) { return std::fabs(t->localRotation - 30); }, 45}),
    [](const ::testing::TestParamInfo<OtherShakeCase>& info) { return std::string(info.param.name); });

TEST_F(ShakeTest, ADestroyedTargetEndsTheShake) {
  GameObject* go = GameObject::Create("shaken");
  Tween shake = Tween::ShakeScale(go->transform(), 1);
  RunFrames(10);
  DestroyImmediate(go);
  RunFrames(10);
  EXPECT_FALSE(shake.IsActive());
}

TEST_F(ShakeTest, CompleteRestoresTheOriginalAtOnce) {
  Transform* t = Make();
  t->localScale = {2, 2, 1};
  Tween shake = Tween::ShakeScale(t, 1, 1, 10, 90, false);
  RunFrames(7);
  // Makes sure the shake is away from its origin, or the check after Complete would prove nothing.
  ASSERT_NE(t->localScale, (Vec3{2, 2, 1}));
  shake.Complete();
  EXPECT_EQ(t->localScale, (Vec3{2, 2, 1}));
}

}  // namespace
