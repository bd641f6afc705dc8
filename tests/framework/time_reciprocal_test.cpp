// The remaining-time display: three days from its first start, counted on
// across restarts, "00h00m00s" and the finish call at the end.
#include "framework/time/TimeReciprocal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using Velmaro::ToolUtil::TimeReciprocal;

constexpr const char* kKey = "OfferEnds";

// Counts the finish calls and, being a subclass, can set the label and key that a scene would
// otherwise supply.
class CountingDisplay : public TimeReciprocal {
 public:
  int finished = 0;
  void Setup(engine::Text* text) {
    _nowTimeText = text;
    _timeReciprocalKey = kKey;
  }

 protected:
  void TimeFinish() override { ++finished; }
};

class TimeReciprocalTest : public testsupport::EngineFixture {
 protected:
  // A display as a scene holds one: label and key set before it is enabled.
  CountingDisplay* Make() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    text = engine::GameObject::Create("Left", canvas->transform())->AddComponent<engine::Text>();
    engine::GameObject* go = engine::GameObject::Create("Offer");
    // Inactive while the component is added, so that it is first enabled with its label and key
    // already set.
    go->SetActive(false);
    auto* display = go->AddComponent<CountingDisplay>();
    display->Setup(text);
    go->SetActive(true);
    return display;
  }
  engine::Text* text = nullptr;
};

TEST_F(TimeReciprocalTest, HoursMinutesAndSecondsWithoutLeadingZeros) {
  EXPECT_EQ(TimeReciprocal::FormatLeft(48h + 23h + 5min + 9s), "71h5m9s");
  EXPECT_EQ(TimeReciprocal::FormatLeft(9s + 999ms), "0h0m9s");
  EXPECT_EQ(TimeReciprocal::FormatLeft(100h), "100h0m0s");
}

// The first enabling stores an end 72 hours after the fixture's clock. Moving that clock by 2 s
// then takes the display from 72h0m0s to 71h59m58s.
TEST_F(TimeReciprocalTest, TheFirstStartEndsThreeDaysLater) {
  Make();
  RunFrames(1);
  EXPECT_EQ(engine::Prefs::GetString(kKey), "2026-03-04 12:00:00");
  EXPECT_EQ(text->text, "72h0m0s");
  AdvanceClock(2s);
  RunFrames(1);
  EXPECT_EQ(text->text, "71h59m58s");
}

// The stored end is 54 min 51 s short of the full 72 hours, which leaves 71h5m9s. A display that
// began afresh would show 72h0m0s.
TEST_F(TimeReciprocalTest, ARestartCountsOnToTheStoredEnd) {
  engine::Prefs::SetString(kKey, "2026-03-04 11:05:09");
  CountingDisplay* display = Make();
  RunFrames(1);
  EXPECT_EQ(text->text, "71h5m9s");
  EXPECT_EQ(engine::Prefs::GetString(kKey), "2026-03-04 11:05:09") << "the end is never moved";
  EXPECT_EQ(display->finished, 0);
}

TEST_F(TimeReciprocalTest, AtTheEndItShowsZerosAndFinishesOnEachEnabling) {
  CountingDisplay* display = Make();
  RunFrames(1);
  AdvanceClock(72h);
  RunFrames(1);
  EXPECT_EQ(text->text, TimeReciprocal::kFinishedText);
  EXPECT_EQ(display->finished, 1);
  // Further frames after the end must not call TimeFinish again; it belongs to an enabling, not to
  // a frame.
  RunFrames(3);
  EXPECT_EQ(display->finished, 1);
  // Cleared so that the check below proves the text was written again after the object was
  // switched back on.
  text->text = "";
  display->gameObject()->SetActive(false);
  display->gameObject()->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(text->text, "00h00m00s");
  EXPECT_EQ(display->finished, 2);
}

// A stored text that is not a time is handled like a first start: a new end is stored and the full
// three days are shown.
TEST_F(TimeReciprocalTest, AnEndThatCannotBeReadIsReplaced) {
  engine::Prefs::SetString(kKey, "soon");
  Make();
  RunFrames(1);
  EXPECT_EQ(engine::Prefs::GetString(kKey), "2026-03-04 12:00:00");
  EXPECT_EQ(text->text, "72h0m0s");
}

}  // namespace
