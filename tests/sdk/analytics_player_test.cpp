// The player's first-run record and the age of the installation.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/GamePlayer.h"
#include "tests/sdk/analytics_test_support.h"

using engine::Prefs;
using Velmaro::Ad::GamePlayer;
using Velmaro::Ad::GamePlayerBean;

namespace analytics_test {
namespace {

// Checks that the player record is made once, kept in Prefs as JSON under one key, and used to
// judge whether the player is new. GamePlayer::Instance() takes up a usable stored record and
// otherwise makes and stores another, so a test seeds Prefs or sets the clock before its first
// call. The age checks then compare the record's time with engine::Clock, which the tests move by
// hand.
class PlayerTest : public AnalyticsTest {};

TEST_F(PlayerTest, TheFirstStartFixesTheFirstRunAndStoresIt) {
  StartNotReady();
  const GamePlayerBean& bean = GamePlayer::Instance()->Player();
  EXPECT_TRUE(IsHexId(bean.Uuid())) << bean.Uuid();
  EXPECT_EQ(bean.NewTimeStr(), "2026-03-01 12:00:00");
  EXPECT_EQ(Prefs::GetString("ZEBQ_VelmGamePlayer"),
            "{\"uuid\":\"" + bean.Uuid() + "\",\"newTimeStr\":\"2026-03-01 12:00:00\"}");
}

TEST_F(PlayerTest, ALaterRunKeepsTheStoredRecord) {
  Prefs::SetString("ZEBQ_VelmGamePlayer",
                   "{\"uuid\":\"0123456789abcdef0123456789abcdef\",\"newTimeStr\":\"2026-02-27 09:30:00\"}");
  StartNotReady();
  const GamePlayerBean& bean = GamePlayer::Instance()->Player();
  EXPECT_EQ(bean.Uuid(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(bean.NewTimeStr(), "2026-02-27 09:30:00");
  // The stored start lies two days and 2.5 hours back, 181800 s, so it is past 86400 s and on
  // another date.
  EXPECT_FALSE(GamePlayer::Instance()->is24NewPlayer());
  EXPECT_FALSE(GamePlayer::Instance()->isTodayNewPlayer());
}

TEST_F(PlayerTest, AnUnreadableRecordIsReplacedByANewFirstRun) {
  const char* broken[] = {"not json", "[1,2]", "{\"uuid\":\"abc\"}", "{\"uuid\":\"abc\",\"newTimeStr\":\"yesterday\"}",
                          "{\"uuid\":7,\"newTimeStr\":\"2026-02-27 09:30:00\"}",
                          // A date past what a time point holds (2262) would overflow every sum with it.
                          "{\"uuid\":\"abc\",\"newTimeStr\":\"9999-12-31 23:59:59\"}"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    // The old engine has to be gone first; assigning directly would build the second engine while
    // the first still exists.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    Prefs::SetString("ZEBQ_VelmGamePlayer", text);
    GamePlayer* player = GamePlayer::Instance();
    EXPECT_TRUE(IsHexId(player->Player().Uuid()));
    EXPECT_EQ(player->Player().NewTimeStr(), "2026-03-01 12:00:00");
    EXPECT_EQ(Prefs::GetString("ZEBQ_VelmGamePlayer"), player->Player().ToJson());
    EXPECT_TRUE(player->is24NewPlayer());
  }
}

TEST_F(PlayerTest, TheFirstDayLastsExactly86400Seconds) {
  GamePlayer* player = GamePlayer::Instance();
  struct Case {
    long long offset;
    bool firstDay;
  };
  // Both edges count as inside and the distance works in either direction: 86400 s before the
  // first run is still the first day, 86401 s is not.
  const Case cases[] = {{0, true}, {86399, true}, {86400, true}, {86401, false}, {-86400, true}, {-86401, false}};
  engine::Clock::TimePoint start = engine::Clock::Now();
  for (const Case& c : cases) {
    engine::Clock::Set(start + std::chrono::seconds(c.offset));
    EXPECT_EQ(player->is24NewPlayer(), c.firstDay) << c.offset << " s";
  }
}

TEST_F(PlayerTest, TodayIsTheCalendarDateOfTheFirstRun) {
  engine::Clock::TimePoint late;
  ASSERT_TRUE(engine::Clock::ParseLocal("2026-03-01 23:59:59", late));
  // Set before Instance(), so the record starts at 23:59:59. One second later the date has changed
  // but the age is 1 s, which splits the two checks.
  engine::Clock::Set(late);
  GamePlayer* player = GamePlayer::Instance();
  EXPECT_TRUE(player->isTodayNewPlayer());
  engine::Clock::Advance(std::chrono::seconds(1));
  EXPECT_FALSE(player->isTodayNewPlayer());
  EXPECT_TRUE(player->is24NewPlayer());
}

TEST_F(PlayerTest, PlayerIdsAreVersion4AndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::string id = GamePlayer::NewUuid();
    ASSERT_TRUE(IsHexId(id)) << id;
    // The id has no dashes, so the version digit sits at index 12 and the variant digit at index
    // 16.
    EXPECT_EQ(id[12], '4');
    EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;
    EXPECT_TRUE(seen.insert(id).second);
  }
}

}  // namespace
}  // namespace analytics_test
