// The roller: timed rolls on the device clock, the duration rules, two labels
// that roll on their own, and the money format with its units.
#include "widgets/RollValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using Velmaro::ToolUtil::RollValue;
using Velmaro::ToolUtil::tagDate;

// The two roll states are static members of RollValue, so they outlast the roller of a test. The
// tests rely on a new roller starting its first roll from 0 again, whatever an earlier test left
// there.
class RollValueTest : public testsupport::EngineFixture {
 protected:
  RollValueTest() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    first = Label(canvas, "First");
    second = Label(canvas, "Second");
    engine::GameObject* go = engine::GameObject::Create("Roller");
    // The roller stays inactive until both labels are assigned, so it does not wake without them.
    go->SetActive(false);
    roller = go->AddComponent<RollValue>();
    roller->lab_value = first->gameObject();
    roller->lab_value2 = second->gameObject();
    go->SetActive(true);
  }
  static engine::Text* Label(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent->transform())->AddComponent<engine::Text>();
  }
  // Moves the device clock, then draws a frame (the labels follow at its end).
  void After(int ms) {
    // The clock is moved by exact amounts because the expected texts are exact: 500 ms of a 1000
    // ms roll to 100 must read "50.00", however many frames were drawn.
    engine::Clock::Set(engine::Clock::Now() + std::chrono::milliseconds(ms));
    RunFrames(1);
  }

  engine::Text* first = nullptr;
  engine::Text* second = nullptr;
  RollValue* roller = nullptr;
};

TEST_F(RollValueTest, TheFirstLabelRollsTo100InOneSecondWhenTheRollerStarts) {
  RunFrames(1);  // Start
  EXPECT_TRUE(RollValue::tagDate0.isRolling);
  After(500);
  EXPECT_EQ(first->text, "50.00");
  After(250);
  EXPECT_EQ(first->text, "75.00");
  After(250);
  EXPECT_EQ(first->text, "100.00");
  EXPECT_FALSE(RollValue::tagDate0.isRolling);
  // A further second past the end must not carry the value beyond its target.
  After(1000);
  EXPECT_EQ(first->text, "100.00");
}

TEST_F(RollValueTest, PrefixAndSuffixFrameTheValue) {
  RunFrames(1);
  roller->setPrefix("$");
  roller->setSuffix(" coins");
  roller->setValue(12.5f, RollValue::tagDate1);
  // setValue writes the label at once, without a frame, and tagDate1 directs it to the second
  // label.
  EXPECT_EQ(second->text, "$12.50 coins");
}

TEST_F(RollValueTest, ARollThatIsNotWantedChangesNothing) {
  RunFrames(1);
  After(1000);
  // The roll has ended, and this text is one that no roll would write, so finding it unchanged
  // later shows that the label was not touched.
  roller->setLabel("as it was", RollValue::tagDate0);
  roller->addValue(RollValue::tagDate0, 50, false, 300);
  After(500);
  EXPECT_EQ(first->text, "as it was");
  // With false as its third argument the call must leave the state alone: the end stays 100 rather
  // than 150, and the duration stays 1000 rather than 300.
  EXPECT_FLOAT_EQ(RollValue::tagDate0.endValue, 100);
  EXPECT_FLOAT_EQ(roller->rollDuration, 1000);
}

TEST_F(RollValueTest, OnlyAPositiveNumberIsADuration) {
  // NaN compares false with everything, so a check such as d <= 0 would let it through, and
  // infinity is positive but gives a roll that makes no progress. Both must leave the 1000 ms in
  // place.
  for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    roller->setRollDuration(bad);
    EXPECT_FLOAT_EQ(roller->rollDuration, 1000) << bad;
  }
  roller->setRollDuration(250);
  EXPECT_FLOAT_EQ(roller->rollDuration, 250);
}

TEST_F(RollValueTest, AddingDuringARollGoesOnFromTheValueShownOverAFullDuration) {
  RunFrames(1);
  After(500);                                              // 50 shown
  roller->addValue(RollValue::tagDate0, 100, true, 1000);  // towards 200, from 50, over a new second
  EXPECT_FLOAT_EQ(RollValue::tagDate0.startValue, 50);
  After(500);
  // Half of the new second covers half of the way from 50 to 200: 50 + 150 / 2 = 125.
  EXPECT_EQ(first->text, "125.00");
  After(500);
  EXPECT_EQ(first->text, "200.00");
}

TEST_F(RollValueTest, TwoLabelsRollAtOnceAndTheEndOfOneLeavesTheOtherAlone) {
  RunFrames(1);
  After(1000);  // the first label rests on 100
  // addValueTo takes the target itself, addValue an amount to add. Each roll must keep its own
  // duration: if the later 1000 ms applied to both, the second label would read 8.00 after 200 ms
  // instead of 20.00.
  roller->addValueTo(RollValue::tagDate1, 40, true, 400);
  roller->addValueTo(RollValue::tagDate0, 300, true, 1000);
  After(200);
  EXPECT_EQ(second->text, "20.00");
  EXPECT_EQ(first->text, "140.00");
  After(200);  // the second label ends; the first rolls on from where it stands
  EXPECT_EQ(second->text, "40.00");
  EXPECT_FALSE(RollValue::tagDate1.isRolling);
  EXPECT_TRUE(RollValue::tagDate0.isRolling);
  After(100);
  // 500 of 1000 ms have passed, so the first label is half way from 100 to 300.
  EXPECT_EQ(first->text, "200.00");
  After(500);
  EXPECT_EQ(first->text, "300.00");
  // The next roll of the first label starts from 300, not from 0.
  roller->addValue(RollValue::tagDate0, 100, true, 1000);
  After(500);
  EXPECT_EQ(first->text, "350.00");
}

TEST_F(RollValueTest, DisablingTheRollerShowsTheEndAndLetsTheNextRollRun) {
  RunFrames(1);
  After(300);
  roller->gameObject()->SetActive(false);
  // No frame is drawn after the roller is disabled, so the end value must be written while it is
  // being disabled. Clearing isRolling is what lets a later roll start.
  EXPECT_EQ(first->text, "100.00");
  EXPECT_FALSE(RollValue::tagDate0.isRolling);
  roller->addValueTo(RollValue::tagDate1, 5, true, 1000);  // an inactive roller shows the end at once
  EXPECT_EQ(second->text, "5.00");
  EXPECT_FALSE(RollValue::tagDate1.isRolling);
  roller->gameObject()->SetActive(true);
  roller->addValueTo(RollValue::tagDate0, 0, true, 1000);
  // The roll starts from the 100 shown and runs down to 0, so it stands at 50 half way.
  After(500);
  EXPECT_EQ(first->text, "50.00");
}

TEST(RollValueFormatTest, MoneyWithTwoDecimalsAndUnitsOfWanAndYi) {
  // With units on, 万 (10^4) is used from 100000 and 亿 (10^8) from 10^9; below that the number
  // stays plain. 123456 / 10000 = 12.3456 gives "12.35万". The literal 99999999 has no float of its
  // own and becomes 100000000, and 999999936 is the largest float below 10^9, so it is the last
  // value in 万. A value that rounds to zero loses its minus sign.
  struct Money {
    float num;
    bool hasRadix;
    const char* text;
  } cases[] = {
      {12.5f, false, "12.50"},
      {-5, false, "-5.00"},
      {0, false, "0.00"},
      {0.125f, false, "0.13"},  // halves away from zero
      {-0.001f, false, "0.00"},
      {123456, false, "123456.00"},
      {9999, true, "9999.00"},
      {10000, true, "10000.00"},
      {99999, true, "99999.00"},
      {100000, true, "10.00万"},
      {123456, true, "12.35万"},
      {-123456, true, "-12.35万"},
      {99999999.0f, true, "10000.00万"},
      {100000000.0f, true, "10000.00万"},
      {999999936.0f, true, "99999.99万"},
      {1000000000.0f, true, "10.00亿"},
      {2500000000.0f, true, "25.00亿"},
  };
  for (const Money& m : cases) EXPECT_EQ(RollValue::formatMoney(m.num, 3, true, m.hasRadix), m.text) << m.num;
}

}  // namespace
