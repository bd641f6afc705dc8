// The odometer: how a count steps, how it continues, which way the digits
// slide, and what the slots show.
#include "widgets/JumpingNumberTextComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

// Digits are as tall as one slot, and the spare digit of each slot is parked this far below the
// visible one. A finished slide therefore leaves the outgoing digit at +30 or -30, which the
// direction test checks.
constexpr float kSlotHeight = 30;

class JumpingNumberTest : public testsupport::EngineFixture {
 protected:
  // An odometer of `slots` digits made as a scene would: both lists set before it wakes.
  JumpingNumberTextComponent* Make(int slots) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::GameObject::Create("Odometer", canvas->transform());
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    auto* odometer = go->AddComponent<JumpingNumberTextComponent>();
    for (int i = 0; i < slots; ++i) {
      // Slot 0 is the units digit at x = 0 and each higher slot sits 20 further left, the width of
      // a digit: three slots stand at 0, -20 and -40. Both lists use the same index for the same
      // slot.
      odometer->_numbers.push_back(Digit(go, i * -20.0f, 0));
      odometer->_unactiveNumbers.push_back(Digit(go, i * -20.0f, -kSlotHeight));
    }
    go->SetActive(true);
    return odometer;
  }
  engine::Text* Digit(engine::GameObject* parent, float x, float y) {
    engine::GameObject* go = engine::GameObject::Create("Digit", parent->transform());
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {20, kSlotHeight};
    rect->anchoredPosition = {x, y};
    return go->AddComponent<engine::Text>();
  }
  // The visible digits, highest slot first ("0120").
  static std::string Shown(const JumpingNumberTextComponent* o) {
    std::string s;
    // Testing before decrementing lets the unsigned index end at slot 0, and an empty list gives
    // an empty string. A blank slot adds nothing, so four slots can read "45".
    for (size_t i = o->_numbers.size(); i-- > 0;) s += o->_numbers[i]->text;
    return s;
  }
  // Every number the count shows, frame by frame, until it is over.
  std::vector<int> CountThrough(JumpingNumberTextComponent* o) {
    // The list opens with the number already on show, because Change takes its first step before
    // any frame runs.
    std::vector<int> seen{o->curNumber()};
    // The limit of 600 frames, 10 s at 60 frames a second, keeps a count that fails to finish from
    // hanging the test. The list then ends short of the target and the caller's checks fail.
    for (int frame = 0; frame < 600 && o->isJumping(); ++frame) {
      RunFrames(1);
      // A step lasts longer than a frame, so repeated readings are dropped. As a result two
      // neighbours in the list are never equal.
      if (o->curNumber() != seen.back()) seen.push_back(o->curNumber());
    }
    return seen;
  }
};

TEST_F(JumpingNumberTest, ACountOfAThousandTakesThirtyStepsOf34EndingOnTheTarget) {
  auto* o = Make(4);
  int completed = 0;
  o->OnComplete = [&] { ++completed; };
  o->Change(0, 1000);
  // The distance is spread over about 30 steps and the step is rounded up: 1000 / 30 = 33.3, hence
  // 34.
  EXPECT_EQ(o->speed(), 34);
  EXPECT_EQ(o->curNumber(), 34) << "the first step is taken at once";
  std::vector<int> seen = CountThrough(o);
  ASSERT_EQ(seen.size(), 30u) << "30 steps";
  // The first 29 values are multiples of 34, up to 986. The thirtieth would be 1020, so it is cut
  // to the target and left out of this loop.
  for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i + 1) * 34);
  EXPECT_EQ(seen.back(), 1000);
  EXPECT_EQ(completed, 1);
  RunSeconds(0.1);
  EXPECT_EQ(Shown(o), "1000");
}

TEST_F(JumpingNumberTest, StepSizesFollowTheDistance) {
  struct StepCase {
    // The expected steps are the distance / 30 rounded towards positive infinity, but at least 1
    // in the direction of the count. 31 / 30 = 1.03 gives 2, -100 / 30 = -3.33 gives -3, and -4 /
    // 30 would give 0, so it becomes -1.
    int from, to, speed;
  } cases[] = {{0, 100, 4}, {0, 10, 1}, {0, 30, 1}, {0, 31, 2}, {100, 0, -3}, {7, 3, -1}};
  auto* o = Make(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    o->Change(c.from, c.to);
    EXPECT_EQ(o->speed(), c.speed);
    // Running the count out matters for the next case too: a Change during a count in the same
    // direction would continue it instead of starting from the new start.
    CountThrough(o);
    EXPECT_EQ(o->curNumber(), c.to);
  }
}

TEST_F(JumpingNumberTest, ACountToItselfIsOneStepCompletedAtOnce) {
  auto* o = Make(2);
  int completed = 0;
  o->OnComplete = [&] { ++completed; };
  o->Change(5, 5);
  // No frame has run since Change, so the callback and the final digits must both come from inside
  // that call.
  EXPECT_FALSE(o->isJumping());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Shown(o), "05");
}

TEST_F(JumpingNumberTest, AContinuedCountGoesOnFromTheNumberShownWithoutJumpingBack) {
  auto* o = Make(3);
  o->Change(0, 50);
  RunSeconds(0.3);
  // These two checks make sure the count is really under way; on a finished or unstarted count the
  // rest of the test would prove nothing.
  ASSERT_TRUE(o->isJumping());
  const int shownBefore = o->curNumber();
  ASSERT_GT(shownBefore, 0);
  o->Change(50, 80);
  // The new count names 50 as its start while a smaller number is still shown. It must go on from
  // that smaller number, and may take a step at once, so the check allows an equal or greater
  // value.
  EXPECT_GE(o->curNumber(), shownBefore);
  std::vector<int> seen = CountThrough(o);
  // Equal neighbours are already dropped by CountThrough, so what this catches is a step
  // backwards.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 80);
  // A count the other way does not continue: it starts from its own start.
  o->Change(80, 90);
  RunSeconds(0.1);
  o->Change(90, 20);
  // The first step is taken at once from 90, not from the number the upward count had reached. By
  // the step rule above, -70 / 30 gives -2 and the odometer shows 88.
  EXPECT_EQ(o->curNumber(), 90 + o->speed());
}

TEST_F(JumpingNumberTest, CountingUpDigitsLeaveUpwardsAndCountingDownDownwards) {
  for (bool up : {true, false}) {
    SCOPED_TRACE(up ? "up" : "down");
    auto* o = Make(3);
    o->Change(up ? 0 : 100, up ? 100 : 0);  // the first step slides at once
    RunFrames(1);                           // part of the way: 1/60 s of a 0.05 s slide
    // When a digit changes, the two widgets of its slot trade places in the lists: the new digit
    // is already in _numbers while it slides in, and the old one has moved to _unactiveNumbers.
    // The first step changes the units both ways, 0 to 4 going up and 100 to 97 going down.
    engine::Text* incoming = o->_numbers[0].Get();
    engine::Text* outgoing = o->_unactiveNumbers[0].Get();
    const float in = incoming->rectTransform()->anchoredPosition.y;
    const float out = outgoing->rectTransform()->anchoredPosition.y;
    // Only the signs are compared, so the test does not depend on the easing of the slide.
    if (up) {
      EXPECT_LT(in, 0);  // coming up from below
      EXPECT_GT(out, 0);
    } else {
      EXPECT_GT(in, 0);  // coming down from above
      EXPECT_LT(out, 0);
    }
    CountThrough(o);
    RunSeconds(0.1);  // the last slide (of the units, which change) has ended
    EXPECT_FLOAT_EQ(o->_numbers[0]->rectTransform()->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(o->_unactiveNumbers[0]->rectTransform()->anchoredPosition.y, up ? kSlotHeight : -kSlotHeight);
    o->gameObject()->SetActive(false);
  }
}

TEST_F(JumpingNumberTest, UnchangedDigitsStayPut) {
  auto* o = Make(3);
  o->SetNumber(120, false);
  // The widget itself is remembered, not its text: had the slot traded its two widgets, the text
  // would still read "1" but the pointer would differ.
  engine::Text* hundreds = o->_numbers[2].Get();
  o->Change(120, 121);
  EXPECT_EQ(o->_numbers[2].Get(), hundreds) << "the hundreds did not change, so their widget stays visible";
  EXPECT_FLOAT_EQ(hundreds->rectTransform()->anchoredPosition.y, 0);
  // The units went from 0 to 1, and the outgoing widget keeps its old digit so that it can be seen
  // sliding away.
  EXPECT_NE(o->_numbers[0]->text, o->_unactiveNumbers[0]->text);
}

TEST_F(JumpingNumberTest, SlotsShowTheLowDigitsAndZerosAboveTheHighest) {
  auto* o = Make(3);
  o->SetNumber(12345, false);
  // Digits that do not fit are dropped from the high end, so three slots keep 345 of 12345.
  EXPECT_EQ(Shown(o), "345");
  o->SetNumber(7, false);
  EXPECT_EQ(Shown(o), "007");
  auto* wide = Make(4);
  wide->SetNumber(-45, false);
  // The slots are filled from the text of the number, sign included, and padded with zeros in
  // front, so the zero ends up before the minus.
  EXPECT_EQ(Shown(wide), "0-45");
  wide->_blankLeadingZeros = true;
  wide->SetNumber(45, false);
  EXPECT_EQ(Shown(wide), "45");
  // Shown skips blanks, so the top slot is read directly to prove that it holds an empty text and
  // not a zero.
  EXPECT_EQ(wide->_numbers[3]->text, "");
  wide->Change(45, 1000);
  // The first step is 955 / 30 rounded up, 32, which shows 77. That still has two digits, so the
  // top slot stays blank until the count needs it.
  EXPECT_EQ(wide->_numbers[3]->text, "");
  CountThrough(wide);
  EXPECT_EQ(Shown(wide), "1000");
}

TEST_F(JumpingNumberTest, WritingTheNumberCountsFromTheNumberShown) {
  auto* o = Make(3);
  o->set_number(40);
  // number() gives the target as soon as it is written, while curNumber() follows the steps.
  EXPECT_EQ(o->number(), 40);
  CountThrough(o);
  EXPECT_EQ(Shown(o), "040");
  o->set_number(40);  // the target already: nothing starts
  EXPECT_FALSE(o->isJumping());
}

TEST_F(JumpingNumberTest, HidingTheOdometerEndsTheCountOnItsTarget) {
  auto* o = Make(3);
  int completed = 0;
  o->OnComplete = [&] { ++completed; };
  o->Change(0, 500);
  RunSeconds(0.2);
  o->gameObject()->SetActive(false);
  // An inactive object gets no more frames to step in, so hiding it must finish the count within
  // SetActive: target shown, callback called once.
  EXPECT_FALSE(o->isJumping());
  EXPECT_EQ(Shown(o), "500");
  EXPECT_EQ(completed, 1);
  o->Change(500, 700);  // a hidden odometer cannot step: it shows the target
  EXPECT_EQ(Shown(o), "700");
  EXPECT_FALSE(o->isJumping());
  EXPECT_EQ(completed, 2);
  o->gameObject()->SetActive(true);
  o->Change(700, 600);  // a new count runs again
  EXPECT_TRUE(o->isJumping());
  // The last count is still running when the test ends, and the callback holds a reference to the
  // local completed. Clearing it keeps teardown, which may end the count, from writing to a
  // variable that is gone.
  o->OnComplete = nullptr;
}

TEST_F(JumpingNumberTest, AnOdometerOverATextTakesItsLookAndWidth) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* label = engine::GameObject::Create("Coins", canvas->transform());
  label->AddComponent<engine::RectTransform>()->sizeDelta = {200, 60};
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = 36;
  text->text = "000";
  auto* o = JumpingNumberTextComponent::CreateOver(text, 3);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->gameObject()->activeSelf());
  EXPECT_EQ(o->transform()->parent(), canvas->transform());
  ASSERT_EQ(o->_numbers.size(), 3u);
  ASSERT_EQ(o->_unactiveNumbers.size(), 3u);
  const float unitsX = o->_numbers[0]->rectTransform()->anchoredPosition.x;
  const float hundredsX = o->_numbers[2]->rectTransform()->anchoredPosition.x;
  EXPECT_GT(unitsX, 0);
  EXPECT_FLOAT_EQ(unitsX, -hundredsX) << "centred like the text";
  // Units and hundreds are two digit widths apart, and the label's "000" is three wide, hence two
  // thirds of its preferred width.
  EXPECT_NEAR(unitsX - hundredsX, text->preferredWidth() * 2 / 3, 0.5f) << "digits as wide as the text's";
  EXPECT_EQ(o->_numbers[1]->fontSize, 36);
  // CreateOver returns the odometer hidden, and a hidden one jumps to its target, so it must be
  // shown before a count can run.
  o->gameObject()->SetActive(true);
  o->SetNumber(120, false);
  o->Change(120, 125);
  CountThrough(o);
  EXPECT_EQ(Shown(o), "125");
}

}  // namespace
