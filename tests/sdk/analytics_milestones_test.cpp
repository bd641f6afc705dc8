// The milestone counters: lifetime, daily and first-day milestones of the
// count families, their stored records and markers, and the star milestones.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/CashOutCheck.h"
#include "sdk/analytics/EStarTotal.h"
#include "sdk/analytics/GamePlayer.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"
#include "tests/sdk/analytics_test_support.h"

using engine::Prefs;
using Velmaro::Analytics::CData;
namespace CashOutCheck = Velmaro::Analytics::CashOutCheck;
using Velmaro::Analytics::SendEvenLog::EStarTotal;

namespace analytics_test {
namespace {

using Names = std::vector<std::string>;
constexpr std::chrono::seconds kDay{86400};

// Level ends drive the three game counters at once, while the tests of the ad families call
// addTime on a single counter. _seen lets a test check its steps one by one without listing
// earlier events again.
class MilestoneTest : public AnalyticsTest {
 protected:
  void LevelEnds(int n) {
    for (int i = 0; i < n; ++i) CData::GameEnd("1", "1", 1);
  }
  // A new run on the same preferences: a fresh engine, the services started again.
  void RestartRun() {
    // The old engine has to go first: assigning directly would construct the new one while the old
    // one was still alive. The preferences are left alone, so records and markers carry over, as
    // between two launches on one device.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    // The new run starts with an empty event list, so a mark kept from the old run would skip its
    // first events.
    _seen = 0;
    StartReady();
  }
  // The analytics events sent since the last call, milestone names only.
  Names NewMilestones() {
    Names out;
    const auto& ev = local.analytics->Events();
    // The member itself is the loop index, so the position survives the call. Level-end events are
    // left out of the result but still passed over.
    for (; _seen < ev.size(); ++_seen)
      if (ev[_seen].name != "C_Game_Level_End") out.push_back(ev[_seen].name);
    return out;
  }

 private:
  // Index of the first analytics event that NewMilestones has not yet looked at.
  size_t _seen = 0;
};

TEST_F(MilestoneTest, TheFirstLevelEndOfAnInstallationCountsOnceOnEachCounter) {
  StartReady();
  LevelEnds(1);
  // The order is part of the check: the daily counter sends first, then the lifetime one, then the
  // first-day one.
  EXPECT_EQ(NewMilestones(), (Names{"gd_game_end_0001_day", "gd_game_end_0001", "gd_game_end_0001_in24hours"}));
  EXPECT_EQ(CashOutCheck::GamePassDayEA::Instance()->Data().NowNum(), 1);
  EXPECT_EQ(CashOutCheck::GamePassEA::Instance()->Data().TotalNum(), 1);
  EXPECT_EQ(CashOutCheck::GamePassNewPlayEA::Instance()->Data().TotalNum(), 1);
  LevelEnds(1);
  EXPECT_EQ(NewMilestones(), (Names{"gd_game_end_0002_day", "gd_game_end_0002", "gd_game_end_0002_in24hours"}));
}

TEST_F(MilestoneTest, EachCounterKeepsItsOwnRecordWithCountsAsWholeNumbers) {
  StartReady();
  LevelEnds(3);
  // Taken after the counting, yet equal to the time stored in the records, because the test clock
  // does not move by itself.
  const std::string stamp = engine::Clock::NowLocalString();
  const std::string expected = "{\"totalNum\":3,\"nowNum\":3,\"nowTimeStr\":\"" + stamp + "\"}";
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end_"), expected);
  // The double underscore is right: the family name ends in one and the suffix _day begins with
  // one. In a milestone name the number stands between the two, as in gd_game_end_0003_day.
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end__day"), expected);
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end__in24hours"), expected);
  // A lifetime marker only has to say that the milestone was passed, so it is the integer 1. The
  // other two kinds hold the date on which they were passed, which lets a later day be told apart.
  EXPECT_EQ(Prefs::GetInt("CashOutCheckgd_game_end_0003"), 1);
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end_0003_day"), "2026-03-01");
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end_0003_in24hours"), "2026-03-01");
}

TEST_F(MilestoneTest, ThresholdsAndNames) {
  CashOutCheck::InterstitialAdDayEA day;
  const auto& t = day.Thresholds();
  ASSERT_EQ(t.size(), 66u);
  // The indices fit a list that grows by 1 up to 20, by 5 up to 100 and by 10 up to 300: 25 + 15 ×
  // 5 = 100 at index 35, and 110 + 19 × 10 = 300 at index 55. Ten uneven values follow, which
  // makes 56 + 10 = 66.
  EXPECT_EQ(t[19], 20);
  EXPECT_EQ(t[20], 25);
  EXPECT_EQ(t[35], 100);
  EXPECT_EQ(t[36], 110);
  EXPECT_EQ(t[55], 300);
  EXPECT_EQ(std::vector<double>(t.begin() + 56, t.end()),
            (std::vector<double>{320, 350, 370, 400, 420, 450, 470, 500, 600, 700}));
  for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]);
  // The number is padded with zeros to four digits and stands between the family name and the
  // suffix; a lifetime name has no suffix.
  EXPECT_EQ(day.MilestoneName(5), "gd_in_ad_show_0005_day");
  EXPECT_EQ(CashOutCheck::RewardAd24EA().MilestoneName(700), "gd_re_ad_show_0700_in24hours");
  EXPECT_EQ(CashOutCheck::GamePassEA().MilestoneName(20), "gd_game_end_0020");
  EXPECT_EQ(CashOutCheck::GamePassEA().RecordKey(), "CashOutCheckgd_game_end_");
  EXPECT_EQ(CashOutCheck::RewardAdDayEA().RecordKey(), "CashOutCheckgd_re_ad_show__day");
}

TEST_F(MilestoneTest, EveryCounterSendsItsOwnFirstMilestoneAndKeepsItsOwnRecord) {
  using Counter = CashOutCheck::EvenAnalyticBase;
  struct Case {
    // A function rather than a pointer to the counter, because the table is built before
    // StartReady. Calling Instance() in the table would make all the counters too early and spoil
    // the check that each is made at first use.
    Counter* (*get)();
    const char* recordKey;
    const char* milestone;
    bool daily;  // daily and first-day markers hold the date, lifetime markers 1
  };
  const Case cases[] = {
      {[]() -> Counter* { return CashOutCheck::GamePassEA::Instance(); }, "CashOutCheckgd_game_end_",
       "gd_game_end_0001", false},
      {[]() -> Counter* { return CashOutCheck::GamePassDayEA::Instance(); }, "CashOutCheckgd_game_end__day",
       "gd_game_end_0001_day", true},
      {[]() -> Counter* { return CashOutCheck::GamePassNewPlayEA::Instance(); }, "CashOutCheckgd_game_end__in24hours",
       "gd_game_end_0001_in24hours", true},
      {[]() -> Counter* { return CashOutCheck::InterstitialAdEA::Instance(); }, "CashOutCheckgd_in_ad_show_",
       "gd_in_ad_show_0001", false},
      {[]() -> Counter* { return CashOutCheck::InterstitialAdDayEA::Instance(); }, "CashOutCheckgd_in_ad_show__day",
       "gd_in_ad_show_0001_day", true},
      {[]() -> Counter* { return CashOutCheck::InterstitialAd24EA::Instance(); },
       "CashOutCheckgd_in_ad_show__in24hours", "gd_in_ad_show_0001_in24hours", true},
      {[]() -> Counter* { return CashOutCheck::RewardAdEA::Instance(); }, "CashOutCheckgd_re_ad_show_",
       "gd_re_ad_show_0001", false},
      {[]() -> Counter* { return CashOutCheck::RewardAdDayEA::Instance(); }, "CashOutCheckgd_re_ad_show__day",
       "gd_re_ad_show_0001_day", true},
      {[]() -> Counter* { return CashOutCheck::RewardAd24EA::Instance(); }, "CashOutCheckgd_re_ad_show__in24hours",
       "gd_re_ad_show_0001_in24hours", true},
  };
  StartReady();
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.milestone);
    Counter* counter = c.get();
    EXPECT_EQ(counter->RecordKey(), c.recordKey);
    // Made at first use: the record is stored before anything is counted.
    EXPECT_EQ(Prefs::KindOf(c.recordKey), Prefs::Kind::String);
    counter->addTime(1);
    // Only the events since the previous row are returned, so a counter that also moved another
    // one would show up as an extra name.
    EXPECT_EQ(NewMilestones(), Names{c.milestone});
    CashOutCheck::CashOutEvenData stored;
    // Reads the record back from the preferences instead of asking the counter, so that what was
    // saved is checked and not only what is in memory.
    ASSERT_TRUE(CashOutCheck::CashOutEvenData::FromJson(Prefs::GetString(c.recordKey), stored));
    // Earlier rows of the same family have not moved this counter's count.
    EXPECT_EQ(stored.TotalNum(), 1);
    EXPECT_EQ(stored.NowNum(), 1);
    const std::string marker = std::string("CashOutCheck") + c.milestone;
    if (c.daily)
      EXPECT_EQ(Prefs::GetString(marker), "2026-03-01");
    else
      EXPECT_EQ(Prefs::GetInt(marker), 1);
  }
}

TEST_F(MilestoneTest, ALifetimeMilestoneIsSentOncePerInstallation) {
  StartReady();
  auto* rewarded = CashOutCheck::RewardAdEA::Instance();
  // Each count from 1 to 20 is a milestone of its own, so the last of these calls sends 0020.
  for (int i = 0; i < 20; ++i) rewarded->addTime(1);
  ASSERT_EQ(NewMilestones().back(), "gd_re_ad_show_0020");
  // 21 and 22 still find the 20 milestone, which was sent.
  rewarded->addTime(1);
  rewarded->addTime(1);
  EXPECT_TRUE(NewMilestones().empty());
  EXPECT_EQ(rewarded->Data().TotalNum(), 22);
  // The calls bring the count to 23, 24 and 25. The first two still find the 20 milestone, already
  // marked as sent; only 25 is a new one.
  rewarded->addTime(1);
  rewarded->addTime(1);
  rewarded->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_re_ad_show_0025"});
}

TEST_F(MilestoneTest, ALifetimeMilestoneIsNotResentAfterARestart) {
  StartReady();
  CashOutCheck::InterstitialAdEA::Instance()->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_in_ad_show_0001"});

  // A new run reloads the counter's record and counts on.
  RestartRun();
  // Fetched again after each restart, because the new run makes its own counter from the stored
  // record.
  auto* counter = CashOutCheck::InterstitialAdEA::Instance();
  EXPECT_EQ(counter->Data().TotalNum(), 1);
  counter->addTime(1);
  EXPECT_EQ(AnalyticsNames(), Names{"gd_in_ad_show_0002"});

  // Even with the record gone, the sent-once marker keeps 1 from going out again.
  RestartRun();
  // Has to come before Instance(), which loads the record. The count then starts from 0 and
  // reaches 1 again, but the marker for 0001 is a separate key and is still there.
  Prefs::DeleteKey("CashOutCheckgd_in_ad_show_");
  counter = CashOutCheck::InterstitialAdEA::Instance();
  counter->addTime(1);
  EXPECT_EQ(counter->Data().TotalNum(), 1);
  EXPECT_TRUE(local.analytics->Events().empty());
}

TEST_F(MilestoneTest, ADailyMilestoneIsSentAgainOnTheNextDay) {
  StartReady();
  LevelEnds(2);
  NewMilestones();
  // Moves past midnight and also past 24 hours since the first run, so the daily count restarts
  // and the first-day milestones end in one step.
  AdvanceClock(kDay + std::chrono::hours(1));
  LevelEnds(1);
  // The daily count restarts at 1; the lifetime count goes on; the first day is over.
  EXPECT_EQ(NewMilestones(), (Names{"gd_game_end_0001_day", "gd_game_end_0003"}));
  EXPECT_EQ(CashOutCheck::GamePassDayEA::Instance()->Data().NowNum(), 1);
  // The daily record keeps both numbers: NowNum starts over with the new date, while TotalNum runs
  // on to 3.
  EXPECT_EQ(CashOutCheck::GamePassDayEA::Instance()->Data().TotalNum(), 3);
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_game_end_0001_day"), "2026-03-02");
}

TEST_F(MilestoneTest, ADailyMilestoneIsSentAtMostOnceADay) {
  StartReady();
  auto* daily = CashOutCheck::InterstitialAdDayEA::Instance();
  // Counts 1 to 20 send one milestone each. 21 and 22 find the 20 milestone again, whose marker
  // already holds today's date, so 22 calls give 20 events.
  for (int i = 0; i < 22; ++i) daily->addTime(1);
  Names sent = NewMilestones();
  ASSERT_EQ(sent.size(), 20u);
  EXPECT_EQ(sent.back(), "gd_in_ad_show_0020_day");
  EXPECT_EQ(daily->Data().NowNum(), 22);
}

TEST_F(MilestoneTest, FirstDayMilestonesStopWhenTheFirstDayIsOver) {
  StartReady();
  auto* firstDay = CashOutCheck::RewardAd24EA::Instance();
  firstDay->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_re_ad_show_0001_in24hours"});
  // Exactly 24 hours after the first run still belongs to the first day; the extra second below
  // ends it. The name 0002 also shows that this counter goes by its running total, since the date
  // has changed by now.
  AdvanceClock(std::chrono::seconds(86400));
  firstDay->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_re_ad_show_0002_in24hours"});
  AdvanceClock(std::chrono::seconds(1));
  firstDay->addTime(1);
  EXPECT_TRUE(NewMilestones().empty());
  // The end of the first day stops the sending, not the counting.
  EXPECT_EQ(firstDay->Data().TotalNum(), 3);
}

TEST_F(MilestoneTest, AFirstDayMilestoneCanBeSentAgainAfterMidnightWithinTheFirstDay) {
  // First run late in the evening, with 19 interstitials already counted.
  engine::Clock::TimePoint evening;
  ASSERT_TRUE(engine::Clock::ParseLocal("2026-03-01 23:00:00", evening));
  // The clock and the stored record are set before StartReady, so the first run is at 23:00 and
  // the counter finds 19 when it is made. The record's time is on the same date.
  engine::Clock::Set(evening);
  Prefs::SetString("CashOutCheckgd_in_ad_show__in24hours",
                   "{\"totalNum\":19,\"nowNum\":19,\"nowTimeStr\":\"2026-03-01 22:00:00\"}");
  StartReady();
  auto* firstDay = CashOutCheck::InterstitialAd24EA::Instance();
  firstDay->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_in_ad_show_0020_in24hours"});
  // The count is 21, which falls back to the 20 milestone, and its marker holds today's date.
  firstDay->addTime(1);
  EXPECT_TRUE(NewMilestones().empty());
  // After midnight the count of 22 still finds the 20 milestone, last sent yesterday.
  AdvanceClock(std::chrono::hours(2));
  // It is now 01:00 on 2 March, two hours into the first day. The count of 22 finds 20, whose
  // marker says 2026-03-01, so it is sent once more and the marker moves to the new date; the next
  // call, at 23, is silent again.
  firstDay->addTime(1);
  EXPECT_EQ(NewMilestones(), Names{"gd_in_ad_show_0020_in24hours"});
  firstDay->addTime(1);
  EXPECT_TRUE(NewMilestones().empty());
}

TEST_F(MilestoneTest, MilestonesPassedWhileAnalyticsIsOffAreMarkedAndNotSentLater) {
  StartNotReady();
  auto* counter = CashOutCheck::InterstitialAdEA::Instance();
  counter->addTime(1);
  // The marker is written although the event was dropped, so milestone 1 is used up. Once
  // analytics is on, the next count sends only 0002.
  EXPECT_EQ(Prefs::GetInt("CashOutCheckgd_in_ad_show_0001"), 1);
  CData::isOK = true;
  counter->addTime(1);
  EXPECT_EQ(AnalyticsNames(), Names{"gd_in_ad_show_0002"});
}

TEST_F(MilestoneTest, AnUnreadableCounterRecordStartsAfreshAndIsOverwritten) {
  // Both bad values have to be in place before the counters are made, since a record is read only
  // then. The first is cut-off JSON, the second a value of the wrong kind.
  Prefs::SetString("CashOutCheckgd_game_end_", "{\"totalNum\":4,");
  Prefs::SetInt("CashOutCheckgd_game_end__day", 12);  // a number where a record belongs
  StartReady();
  LevelEnds(1);
  EXPECT_EQ(CashOutCheck::GamePassEA::Instance()->Data().TotalNum(), 1);
  EXPECT_EQ(CashOutCheck::GamePassDayEA::Instance()->Data().NowNum(), 1);
  CashOutCheck::CashOutEvenData stored;
  ASSERT_TRUE(CashOutCheck::CashOutEvenData::FromJson(Prefs::GetString("CashOutCheckgd_game_end_"), stored));
  EXPECT_EQ(stored.TotalNum(), 1);
  // Saving the record replaces the number, so the key changes its kind to text.
  EXPECT_EQ(Prefs::KindOf("CashOutCheckgd_game_end__day"), Prefs::Kind::String);
  EXPECT_TRUE(Traced("gd_game_end_ 存在: {\"totalNum\":4,"));
}

TEST_F(MilestoneTest, AStoredRecordIsReadOnceAndItsCountsGoOn) {
  Prefs::SetString("CashOutCheckgd_re_ad_show_",
                   "{\"totalNum\":9,\"nowNum\":2.5,\"nowTimeStr\":\"2026-03-01 08:00:00\"}");
  StartReady();
  auto* counter = CashOutCheck::RewardAdEA::Instance();
  EXPECT_EQ(counter->Data().TotalNum(), 9);
  // A fractional count is kept as it is: 2.5 + 1 is saved as 3.5, while the total goes from 9 to
  // 10 and is written without decimals. The daily part goes on because the stored time is on the
  // current date.
  EXPECT_EQ(counter->Data().NowNum(), 2.5);
  counter->addTime(1);
  EXPECT_EQ(AnalyticsNames(), Names{"gd_re_ad_show_0010"});
  EXPECT_EQ(Prefs::GetString("CashOutCheckgd_re_ad_show_"),
            "{\"totalNum\":10,\"nowNum\":3.5,\"nowTimeStr\":\"2026-03-01 12:00:00\"}");
  EXPECT_TRUE(Traced("gd_re_ad_show_ init "));
  EXPECT_TRUE(Traced("addTime:1"));
  EXPECT_TRUE(Traced("myData.TotalNum:10"));
  EXPECT_TRUE(Traced("myData.NowNum:3.5"));
}

TEST_F(MilestoneTest, AFirstStarReportOf25SendsEveryReachedMilestoneInOrder) {
  StartReady();
  CData::GameStart(25);
  EXPECT_EQ(AttributionNames().size(), 4u);
  Names keys;
  // The attribution events carry only tokens, so the keys are taken from the traces. The prefix
  // leaves out the token traces, which begin with sendTrackEven as well.
  for (const auto& t : traces)
    if (t.rfind("sendTrackEven game_fix_", 0) == 0) keys.push_back(t.substr(std::string("sendTrackEven ").size()));
  EXPECT_EQ(keys, (Names{"game_fix_001", "game_fix_005", "game_fix_010", "game_fix_020"}));
  auto* table = Velmaro::Analytics::ReadTrackEvenTxt::Instance();
  Names tokens;
  for (const auto& k : keys) tokens.push_back(*table->GetContentByKey(k));
  EXPECT_EQ(AttributionNames(), tokens);
  // Star markers are stored under the milestone name itself, without the CashOutCheck prefix of
  // the counters.
  for (const auto& k : keys) EXPECT_EQ(Prefs::GetInt(k), 1) << k;
  EXPECT_TRUE(local.analytics->Events().empty());

  // The same or a lower total sends nothing again; 30 adds only its own milestone.
  CData::GameStart(25);
  CData::GameStart(12);
  EXPECT_EQ(AttributionNames().size(), 4u);
  CData::GameStart(30);
  EXPECT_EQ(AttributionNames().size(), 5u);
  EXPECT_EQ(AttributionNames().back(), *table->GetContentByKey("game_fix_030"));
}

TEST_F(MilestoneTest, StarTotalsOf0AndOf420) {
  StartReady();
  CData::GameStart(0);
  EXPECT_TRUE(local.attribution->Events().empty());
  CData::GameStart(420);
  // 420 is the highest star milestone, so one report passes all 38 and each finds its token in the
  // table. The later 999 has nothing left to send.
  EXPECT_EQ(local.attribution->Events().size(), 38u);
  EXPECT_FALSE(Traced("token:null"));
  CData::GameStart(999);
  EXPECT_EQ(local.attribution->Events().size(), 38u);
}

TEST_F(MilestoneTest, AStarMilestoneWithoutATokenIsMarkedAndNotTriedAgain) {
  StartReady();
  auto* table = Velmaro::Analytics::ReadTrackEvenTxt::Instance();
  // The entry is removed before the report, so the milestone at 5 is reached while its lookup
  // fails.
  table->TextDic.erase("game_fix_005");
  CData::GameStart(5);
  // game_fix_001 is tracked; game_fix_005 has no token and ends with "token:null".
  EXPECT_EQ(AttributionNames(), Names{*table->GetContentByKey("game_fix_001")});
  EXPECT_TRUE(Traced("sendTrackEven game_fix_005"));
  EXPECT_TRUE(Traced("token:null"));
  EXPECT_EQ(Prefs::GetInt("game_fix_005"), 1);
  // Without this the trace of the first attempt would still be found below. The total of 6 covers
  // 5 as well, so only the marker keeps it from being tried again.
  traces.clear();
  CData::GameStart(6);
  EXPECT_FALSE(Traced("sendTrackEven game_fix_005"));
  EXPECT_EQ(AttributionNames().size(), 1u);
}

TEST_F(MilestoneTest, StarMilestoneNames) {
  EStarTotal stars;
  const auto& t = stars.Thresholds();
  ASSERT_EQ(t.size(), 38u);
  // Star names pad the number to three digits, unlike the four of the counters, and these names
  // are also the keys of the token table.
  EXPECT_EQ(stars.MilestoneName(t.front()), "game_fix_001");
  EXPECT_EQ(stars.MilestoneName(t[1]), "game_fix_005");
  EXPECT_EQ(stars.MilestoneName(t[2]), "game_fix_010");
  EXPECT_EQ(std::vector<int>(t.end() - 7, t.end()), (std::vector<int>{300, 330, 350, 360, 390, 400, 420}));
  EXPECT_EQ(stars.MilestoneName(t.back()), "game_fix_420");
}

}  // namespace
}  // namespace analytics_test
