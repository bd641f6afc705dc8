// Ad-accelerated countdowns: resumed across restarts (a new object on the
// same store), sped up by ads, cleared, and kept apart between the two copies.
#include "framework/time/CountDownTool.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/prefs/Prefs.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using KQ::CountDownTool;
using Velmaro::CashOut::NewCurrencyOrderRequest;

// Checks countdowns that keep their start time, ad counts and speeds in Prefs. A restart is played
// by building another object with the same name on the same store, while AdvanceClock moves the
// time between them. An object takes its elapsed time when it is built, so the effect of ads or of
// a moved clock is read from a new object, not from the one that caused it.
class CountDownTest : public testsupport::EngineFixture {};

TEST_F(CountDownTest, ACountdownResumesWithTheTimeThatPassedWhileClosed) {
  {
    // The first object stores the start time and goes out of scope, as if the game were closed.
    CountDownTool gift("Gift", 24h);
    EXPECT_EQ(gift.GetResidueTime(), 24h);
    EXPECT_EQ(gift.GetAd(), 0);
  }
  AdvanceClock(5h);
  CountDownTool again("Gift", 24h);
  EXPECT_EQ(again.GetResidueTime(), 19h);
  EXPECT_TRUE(again.IsResidueTime());
  AdvanceClock(20h);
  EXPECT_FALSE(CountDownTool("Gift", 24h).IsResidueTime());
  // 5 h and 20 h make 25 h elapsed, and 24 - 25 = -1: the time left goes below zero instead of
  // stopping there.
  EXPECT_EQ(CountDownTool("Gift", 24h).GetResidueTime(), -1h);
}

TEST_F(CountDownTest, TheStoredRecordHasTheAdsThenTheSpeeds) {
  CountDownTool gift("Gift", 24h);
  gift.SetSpeedHour(2);
  // The text is compared exactly, so the order of the fields and the zero for a countdown without
  // ads are part of the stored format.
  EXPECT_EQ(engine::Prefs::GetString("CountDownTool"), R"({"AD":{"Gift":0},"SpeedHour":{"Gift":2}})");
  EXPECT_TRUE(engine::Prefs::HasKey("CountDownTool.GiftDateTime_Now"));
  EXPECT_EQ(engine::Prefs::GetString("CountDownTool.GiftDateTime_Now"), "2026-03-01 12:00:00");
}

TEST_F(CountDownTest, TheFirstSpeedSetStays) {
  CountDownTool gift("Gift", 24h);
  gift.SetSpeedHour(2);
  gift.SetSpeedHour(5);
  // An object built without a name reads the shared record, which gives a view of what was stored.
  EXPECT_EQ(CountDownTool()._info.SpeedHour.at("Gift"), 2);
}

TEST_F(CountDownTest, AdsCountForEveryCountdownAndMoveOnlyThoseWithASpeed) {
  CountDownTool gift("Gift", 24h);
  CountDownTool chest("Chest", 24h);
  gift.SetSpeedHour(2);
  chest.AddAD(1);
  EXPECT_EQ(gift.GetResidueTime(), 24h) << "an object's own elapsed time is not changed";
  CountDownTool giftAgain("Gift", 24h);
  CountDownTool chestAgain("Chest", 24h);
  EXPECT_EQ(giftAgain.GetAd(), 1);
  EXPECT_EQ(chestAgain.GetAd(), 1);
  // One ad at 2 hours takes 24 h to 22 h. Chest has the same ad but no speed, so its time does not
  // move.
  EXPECT_EQ(giftAgain.GetResidueTime(), 22h);
  EXPECT_EQ(chestAgain.GetResidueTime(), 24h);
}

TEST_F(CountDownTest, ThreeAdsOfTwoHoursResumeWithSixHoursMoreElapsed) {
  CountDownTool gift("Gift", 24h);
  gift.SetSpeedHour(2);
  AdvanceClock(1h);
  gift.AddAD(3);
  // 1 h on the clock plus 3 ads of 2 h make 7 h elapsed, which leaves 17 h.
  EXPECT_EQ(CountDownTool("Gift", 24h).GetResidueTime(), 17h);
}

TEST_F(CountDownTest, AdsWithoutAnyCountdownDoNothing) {
  CountDownTool none;
  none.AddAD(2);
  EXPECT_FALSE(engine::Prefs::HasKey("CountDownTool"));
}

TEST_F(CountDownTest, AfterClearDataTheCountdownStartsAnewWithoutAds) {
  CountDownTool gift("Gift", 24h);
  gift.SetSpeedHour(2);
  gift.AddAD(2);
  AdvanceClock(3h);
  // Built after the ads were added, so it holds a count of 2 that ClearData has to reset in the
  // object as well as in the store.
  CountDownTool old("Gift", 24h);
  old.ClearData();
  EXPECT_EQ(old.GetAd(), 0) << "a read after ClearData is no ad count";
  EXPECT_FALSE(engine::Prefs::HasKey(CountDownTool::StartKey("Gift")));
  // This hour passes with no start stored, so it must not count against the new countdown.
  AdvanceClock(1h);
  CountDownTool fresh("Gift", 24h);
  EXPECT_EQ(fresh.GetResidueTime(), 24h);
  EXPECT_EQ(fresh.GetAd(), 0);
  EXPECT_EQ(fresh._info.SpeedHour.at("Gift"), 2) << "the speed outlives ClearData";
}

TEST_F(CountDownTest, AStaleObjectDoesNotUndoAnotherCountdownsAds) {
  CountDownTool gift("Gift", 24h);
  CountDownTool chest("Chest", 24h);
  chest.AddAD(4);  // after gift read the record
  // Gift still holds the record from before the ads. If these two calls wrote that copy back
  // whole, Chest's 4 ads would be lost.
  gift.ClearData();
  gift.SetSpeedHour(1);
  EXPECT_EQ(CountDownTool("Chest", 24h).GetAd(), 4);
}

TEST_F(CountDownTest, TheWholeLengthElapsedIsStillTimeLeftAndOneSecondMoreIsNot) {
  CountDownTool shortOne("Short", 3s);
  // Each update counts one second without the clock moving, so three of them use up the 3 s
  // exactly.
  for (int i = 0; i < 3; ++i) shortOne.CountDownUpdate();
  EXPECT_EQ(shortOne.GetResidueTime(), 0s);
  EXPECT_TRUE(shortOne.IsResidueTime());
  shortOne.CountDownUpdate();
  EXPECT_FALSE(shortOne.IsResidueTime());
}

TEST_F(CountDownTest, AStartThatCannotBeReadCountsAsNoCountdown) {
  // An empty text, a word, a month 13 and a 30th of February: the last two have the right shape
  // but name no real day.
  for (const char* bad : {"", "yesterday", "2026-13-01 00:00:00", "2026-02-30 10:00:00"}) {
    SCOPED_TRACE(bad);
    engine::Prefs::SetString(CountDownTool::StartKey("Gift"), bad);
    CountDownTool gift("Gift", 2h);
    EXPECT_EQ(gift.GetResidueTime(), 2h);
    // The unreadable start is replaced by the current time, so the next object resumes normally.
    EXPECT_EQ(engine::Prefs::GetString(CountDownTool::StartKey("Gift")), "2026-03-01 12:00:00");
  }
  engine::Prefs::SetString("CountDownTool", "not json");
  CountDownTool gift("Gift", 2h);
  EXPECT_EQ(gift.GetAd(), 0);
}

TEST_F(CountDownTest, TheTwoCopiesKeepTheirOwnRecordsAndStarts) {
  CountDownTool game("Gift", 10h);
  game.SetSpeedHour(3);
  AdvanceClock(2h);
  NewCurrencyOrderRequest cash("Gift", 10h);
  cash.AddAD(1);
  EXPECT_TRUE(engine::Prefs::HasKey("NewCurrencyOrderRequest_Info"));
  EXPECT_EQ(NewCurrencyOrderRequest("Gift", 10h).GetResidueTime(), 10h);
  // Only the 2 h on the clock count. Had the other copy's ad reached this record, its speed of 3
  // would leave 5 h.
  EXPECT_EQ(CountDownTool("Gift", 10h).GetResidueTime(), 8h);
  EXPECT_EQ(CountDownTool("Gift", 10h).GetAd(), 0);
  EXPECT_NE(CountDownTool::StartKey("Gift"), NewCurrencyOrderRequest::StartKey("Gift"));
}

}  // namespace
