/*
 * Runs tweens against UI components through the real frame loop. A test sets a start value,
 * creates a tween and steps the engine, because the animated field changes only as frames run.
 * Part-way values are compared with a tolerance and under linear easing, so they follow from
 * simple proportion, while finished values are mostly compared exactly, since a tween must land on
 * its target.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class UiTweenTest : public testsupport::EngineFixture {
 protected:
  // Runs whole engine frames of dt each, in the same time unit as the tween durations.
  void Step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->RunFrame(dt);
  }
};

TEST_F(UiTweenTest, FadesMoveOnlyTheAlphaOfImagesAndTexts) {
  auto* image = GameObject::Create("tip")->AddComponent<Image>();
  auto* text = GameObject::Create("label")->AddComponent<Text>();
  image->color = {0.2f, 0.4f, 0.6f, 1};
  text->color = {1, 0, 0, 0};
  Tween::Fade(image, 0.5f, 1).SetEase(Ease::Linear);
  Tween::Fade(text, 1, 1).SetEase(Ease::Linear);
  Step(0.5);
  // Half the duration has passed: 1 + (0.5 - 1) * 0.5 = 0.75 for the image, and 0 + 1 * 0.5 = 0.5
  // for the text.
  EXPECT_NEAR(image->color.a, 0.75f, 1e-5);
  EXPECT_NEAR(text->color.a, 0.5f, 1e-5);
  Step(0.5);
  EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
}

TEST_F(UiTweenTest, ColourAndCanvasGroupFades) {
  auto* image = GameObject::Create("tip")->AddComponent<Image>();
  auto* group = GameObject::Create("page")->AddComponent<CanvasGroup>();
  Tween::ColorTo(image, Color{0, 0, 0, 0}, 1).SetEase(Ease::Linear);
  Tween::Fade(group, 0, 1).SetEase(Ease::Linear);
  Step(0.25);
  // No start values are set here, so 0.75 after a quarter of the way to 0 also relies on colour
  // channels and group alpha starting at 1.
  EXPECT_NEAR(image->color.r, 0.75f, 1e-5);
  EXPECT_NEAR(image->color.a, 0.75f, 1e-5);
  EXPECT_NEAR(group->alpha, 0.75f, 1e-5);
  Step(0.75);
  EXPECT_EQ(image->color, Color::Clear());
  EXPECT_EQ(group->alpha, 0);
}

TEST_F(UiTweenTest, AnchoredMovesOfOneAxisOrBoth) {
  auto* rt = GameObject::Create("digit")->AddComponent<RectTransform>();
  rt->anchoredPosition = {10, 20};
  Tween::AnchorPosY(rt, -40, 1).SetEase(Ease::Linear);
  Step(0.5);
  EXPECT_EQ(rt->anchoredPosition.x, 10);
  // Half of the way from 20 to -40 is 20 - 60 * 0.5 = -10; x must keep its 10.
  EXPECT_NEAR(rt->anchoredPosition.y, -10, 1e-4);
  Step(0.5);
  EXPECT_EQ(rt->anchoredPosition.y, -40);
  Tween::AnchorPosX(rt, 30, 0.5f);
  Step(0.5);
  EXPECT_EQ(rt->anchoredPosition, (Vec2{30, -40}));
  Tween::AnchorPos(rt, {0, 0}, 0.5f).SetEase(Ease::Linear);
  Step(0.25);
  EXPECT_NEAR(rt->anchoredPosition.x, 15, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition.y, -20, 1e-4);
}

TEST_F(UiTweenTest, ASlideWhoseDelayUsesUpItsTimeJumpsWhenItStarts) {
  // A digit slide lasts the step time minus its delay: from the eighth digit
  // on, nothing is left and the digit jumps when its delay ends.
  auto* rt = GameObject::Create("digit")->AddComponent<RectTransform>();
  // The delay is 0.056, longer than the step of 0.05, so the duration passed below is negative
  // (-0.006). The first frame ends inside the delay and the second reaches 0.06, just past it.
  const float step = 0.05f, delay = 0.008f * 7;
  Tween::AnchorPosY(rt, 50, step - delay).SetDelay(delay);
  Step(0.05);
  EXPECT_EQ(rt->anchoredPosition.y, 0);
  Step(0.01);
  EXPECT_EQ(rt->anchoredPosition.y, 50);
}

TEST_F(UiTweenTest, KillingAFadeLeavesTheAlphaWhereItIsAndADestroyedElementEndsItsTweens) {
  auto* image = GameObject::Create("tip")->AddComponent<Image>();
  auto* text = GameObject::Create("label")->AddComponent<Text>();
  image->color.a = 0;
  Tween::Fade(image, 1, 1).SetEase(Ease::Linear);
  Tween fade = Tween::Fade(text, 0, 1);
  Step(0.5);
  EXPECT_EQ(Tween::KillTweensOf(image), 1);
  Step(0.5);
  // A full duration has passed by now, so an alpha still at 0.5 shows that the kill neither
  // finished nor rewound the fade.
  EXPECT_NEAR(image->color.a, 0.5f, 1e-5);
  DestroyImmediate(text->gameObject());
  // A frame runs after the destruction before the handle and the active count are checked.
  Step(0.25);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

}  // namespace
