#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  float at0, at25, at50, at100;
};

// Values worked out from the curves' formulas (back curves with overshoot 1.70158).
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0, 0.25f, 0.5f, 1},
    {"InQuad", Ease::InQuad, 0, 0.0625f, 0.25f, 1},
    {"OutQuad", Ease::OutQuad, 0, 0.4375f, 0.75f, 1},
    {"InOutQuad", Ease::InOutQuad, 0, 0.125f, 0.5f, 1},
    {"InBack", Ease::InBack, 0, -0.0641366f, -0.0876975f, 1},
    {"OutBack", Ease::OutBack, 0, 0.8174097f, 1.0876975f, 1},
    {"InOutBack", Ease::InOutBack, 0, -0.0996818f, 0.5f, 1},
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MatchesItsFormula) {
  const EaseCase& c = GetParam();
  EXPECT_EQ(EaseValue(c.ease, 0), c.at0);
  EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-6);
  EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-6);
  // The ends are exact, so a tween lands exactly on its end value.
  EXPECT_EQ(EaseValue(c.ease, 1), c.at100);
}

TEST_P(EaseTable, ClampsTimeOutsideZeroToOne) {
  const EaseCase& c = GetParam();
  EXPECT_EQ(EaseValue(c.ease, -0.5f), 0);
  EXPECT_EQ(EaseValue(c.ease, 1.5f), 1);
  EXPECT_EQ(EaseValue(c.ease, std::nanf("")), 0);
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

TEST(Ease, ThreeQuarterPointsOfTheAsymmetricCurves) {
  EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.75f), 0.875f, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.75f), 1.0641366f, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.75f), 1.0996818f, 1e-6);
}

TEST(Ease, OvershootScalesTheBackCurves) {
  // No overshoot: out-back becomes a cubic ease-out that never passes 1.
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0), 0.875f, 1e-6);
  for (float t = 0; t <= 1; t += 0.05f) EXPECT_LE(EaseValue(Ease::OutBack, t, 0), 1.0f + 1e-6f);
  // A larger overshoot goes further past the end.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f, 3), EaseValue(Ease::OutBack, 0.7f));
}

}  // namespace
