// The daily streak: claims on consecutive days in cycles of seven, a missed
// day, the test offset, and calendar days across a daylight-saving change.
#include "framework/time/DailyInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

class DailyInfoTest : public testsupport::EngineFixture {
 protected:
  // A new day of the player's: the clock a whole day on, and the streak read
  // anew, as when the game starts that day.
  void NextDay(int days = 1) { AdvanceClock(days * 24h); }
};

TEST_F(DailyInfoTest, AClaimIsForTheNextDayAndAMissedDayCostsTheStreakAndThatDay) {
  KQ::DailyInfo first;
  EXPECT_FALSE(first.IsDaily()) << "the first start counts as today's stamp";
  NextDay();  // day 1
  {
    KQ::DailyInfo daily;
    ASSERT_TRUE(daily.IsDaily());
    daily.Daily();
    EXPECT_EQ(daily.GetDay(), 1);
    EXPECT_FALSE(daily.IsDaily()) << "claimed today";
  }
  NextDay();  // day 2: may claim, does not
  EXPECT_TRUE(KQ::DailyInfo().IsDaily());
  NextDay(2);  // day 4: day 3 was missed
  {
    KQ::DailyInfo daily;
    EXPECT_FALSE(daily.IsDaily());
    EXPECT_EQ(daily.GetDay(), 0);
  }
  NextDay();  // day 5
  KQ::DailyInfo daily;
  EXPECT_TRUE(daily.IsDaily());
  EXPECT_EQ(daily.GetDay(), 0);
}

TEST_F(DailyInfoTest, SevenClaimsOnConsecutiveDaysAndTheEighthDayStartsANewCycleThatCanBeClaimed) {
  KQ::DailyInfo{};
  for (int day = 1; day <= 7; ++day) {
    NextDay();
    KQ::DailyInfo daily;
    ASSERT_TRUE(daily.IsDaily()) << "day " << day;
    daily.Daily();
    EXPECT_EQ(daily.GetDay(), day);
  }
  NextDay();
  KQ::DailyInfo daily;  // the check made when the game starts resets the cycle ...
  EXPECT_EQ(daily.GetDay(), 0);
  EXPECT_TRUE(daily.IsDaily()) << "... and today's reward can still be claimed";
  EXPECT_TRUE(daily.IsDaily());
  daily.Daily();
  EXPECT_EQ(daily.GetDay(), 1);
  EXPECT_FALSE(daily.IsDaily());
}

TEST_F(DailyInfoTest, DaysAreCalendarDaysNotSpansOf24Hours) {
  KQ::DailyInfo daily;
  AdvanceClock(11h + 59min);  // 23:59 the same day
  EXPECT_FALSE(KQ::DailyInfo().IsDaily());
  AdvanceClock(2min);  // 00:01 the next day
  EXPECT_TRUE(KQ::DailyInfo().IsDaily());
}

TEST_F(DailyInfoTest, TheTestOffsetMakesTodaysClaimClaimableAgain) {
  KQ::DailyInfo daily;
  NextDay();
  daily.Daily();
  EXPECT_FALSE(daily.IsDaily());
  daily.SetTestHours(24);
  EXPECT_TRUE(daily.IsDaily());
}

TEST_F(DailyInfoTest, BothNamesShareOneStoredStreak) {
  KQ::DailyInfo game;
  NextDay();
  game.Daily();
  QD_DailyInfo sdk;
  EXPECT_EQ(sdk.GetDay(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("QD_DailyInfoDateTime_Day"), 1);
  EXPECT_TRUE(engine::Prefs::HasKey("QD_DailyInfoDateTime_Now"));
}

TEST_F(DailyInfoTest, AStampThatCannotBeReadIsReplacedByToday) {
  engine::Prefs::SetString("QD_DailyInfoDateTime_Now", "not a time");
  KQ::DailyInfo daily;
  EXPECT_FALSE(daily.IsDaily());
  EXPECT_EQ(engine::Prefs::GetString("QD_DailyInfoDateTime_Now"), "2026-03-01 12:00:00");
}

// Local time with a daylight-saving change, for one test.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = getenv("TZ")) _old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (_old)
      setenv("TZ", _old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> _old;
};

TEST_F(DailyInfoTest, TheDayAfterASpringForwardIsStillTheNextDay) {
  ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) << "tzdata is needed for this test";
  ZoneScope berlin("Europe/Berlin");
  engine::Clock::TimePoint t;
  // From midnight on the 29th to midnight on the 30th is 23 hours.
  ASSERT_TRUE(engine::Clock::ParseLocal("2026-03-29 23:30:00", t));
  engine::Clock::Set(t);
  KQ::DailyInfo daily;
  for (const char* later : {"2026-03-30 00:20:00", "2026-03-30 23:10:00"}) {
    ASSERT_TRUE(engine::Clock::ParseLocal(later, t));
    engine::Clock::Set(t);
    EXPECT_TRUE(KQ::DailyInfo().IsDaily()) << later;
  }
  ASSERT_TRUE(engine::Clock::ParseLocal("2026-03-31 00:10:00", t));
  engine::Clock::Set(t);
  EXPECT_FALSE(KQ::DailyInfo().IsDaily()) << "the 30th was missed";
}

}  // namespace
