// The analytics facade: the readiness gate, the level events and their
// parameters, the ad events, and attribution events by token.
#include <gtest/gtest.h>

#include <set>

#include "engine/prefs/Prefs.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/CDataEvenName.h"
#include "sdk/analytics/CashOutCheck.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"
#include "tests/sdk/analytics_test_support.h"

using services::EventParam;
using Velmaro::Analytics::CData;
using Velmaro::Analytics::CDataEvenName;
namespace CashOutCheck = Velmaro::Analytics::CashOutCheck;

namespace analytics_test {
namespace {

// Adds nothing to the shared fixture. A test sets readiness through StartReady, StartNotReady or
// CData::isOK, then reads the analytics events, the attribution events and the traces, which are
// three separate outputs.
class FacadeTest : public AnalyticsTest {};

TEST_F(FacadeTest, EverythingIsDroppedBeforeReadinessAndLevelEndsCountNothing) {
  StartNotReady();
  CData::LogEvent(CDataEvenName::C_Init);
  // The argument types pick a different overload each time (string, double, 64-bit and plain int),
  // so a readiness check lacking in one of them would show here.
  CData::LogEvent("e", "p", std::string("v"));
  CData::LogEvent("e", "p", 1.5);
  CData::LogEvent("e", "p", int64_t{7});
  CData::LogEvent("e", "p", 7);
  CData::LogAdEvent(CDataEvenName::C_Ad_Rewarded_Reward, "TY_WinPanel", "GoHome");
  CData::GameBegin("1", "3", false);
  CData::GameEnd("1", "3", 1);
  EXPECT_TRUE(local.analytics->Events().empty());
  // The three trace lines are all a level end leaves behind.
  std::vector<std::string> levelEndTraces;
  // rfind with position 0 matches only at the start of the text, so this is a prefix test; it
  // leaves out the traces of the other calls above.
  for (const auto& t : traces)
    if (t.rfind("VelmaroGame GameEnd", 0) == 0) levelEndTraces.push_back(t);
  EXPECT_EQ(levelEndTraces, (std::vector<std::string>{"VelmaroGame GameEnd gameType:1",
                                                        "VelmaroGame GameEnd levelID:3",
                                                        "VelmaroGame GameEnd result:1"}));
  // A counter stores its record as soon as it is first made, so a missing record means that the
  // level end did not even reach the counters, let alone count.
  EXPECT_FALSE(engine::Prefs::HasKey("CashOutCheckgd_game_end_"));
  EXPECT_FALSE(engine::Prefs::HasKey("CashOutCheckgd_game_end_0001"));

  CData::isOK = true;  // as the SDK bootstrap sets it once the dependency check succeeds
  // Nothing was queued: only what is sent from now on arrives.
  EXPECT_TRUE(local.analytics->Events().empty());
  // The same level end as before readiness. The milestones are those of a count of 1, and the
  // total below is 1 rather than 2, so the earlier call left nothing behind. The level event goes
  // out before the milestones it causes.
  CData::GameEnd("1", "3", 1);
  EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"C_Game_Level_End", "gd_game_end_0001_day",
                                                         "gd_game_end_0001", "gd_game_end_0001_in24hours"}));
  EXPECT_EQ(CashOutCheck::GamePassEA::Instance()->Data().TotalNum(), 1);
}

TEST_F(FacadeTest, LevelEndParametersAreTypedAndInOrder) {
  StartReady();
  CData::GameEnd("2", "17", 0);
  // Stops the test here if nothing was sent, because front() on an empty list is undefined.
  ASSERT_FALSE(local.analytics->Events().empty());
  const auto& e = local.analytics->Events().front();
  EXPECT_EQ(e.name, "C_Game_Level_End");
  // The result is passed as a plain 0 and has to arrive as a 64-bit value; the order of the list
  // counts in the comparison too.
  EXPECT_EQ(e.params, (std::vector<EventParam>{{"gameType", std::string("2")},
                                               {"levelID", std::string("17")},
                                               {"result", int64_t{0}}}));
  EXPECT_EQ(e.params[2].type(), services::ParamType::Long);
}

TEST_F(FacadeTest, GameBeginReportsTheSameEventWhateverTheRestartFlag) {
  StartReady();
  CData::GameBegin("3", "5", false);
  CData::GameBegin("3", "5", true);
  // Stops the test on a wrong count, since the loop below would pass without checking anything if
  // the list were empty.
  ASSERT_EQ(local.analytics->Events().size(), 2u);
  for (const auto& e : local.analytics->Events()) {
    EXPECT_EQ(e.name, "C_Game_Level_Start");
    EXPECT_EQ(e.params, (std::vector<EventParam>{{"gameType", std::string("3")}, {"levelID", std::string("5")}}));
  }
  EXPECT_TRUE(Traced("VelmaroGame GameBegin:5"));
}

TEST_F(FacadeTest, EachLogEventOverloadKeepsItsParameterType) {
  StartReady();
  CData::LogEvent("plain");
  CData::LogEvent("text", "k", std::string("v"));
  CData::LogEvent("real", "k", 0.25);
  // 5000000000 is above 2147483647, the largest 32-bit signed value, so a narrowing anywhere on
  // the way would change the number.
  CData::LogEvent("long", "k", int64_t{5000000000});
  CData::LogEvent("int", "k", -3);
  const auto& ev = local.analytics->Events();
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_TRUE(ev[0].params.empty());
  EXPECT_EQ(ev[1].params, (std::vector<EventParam>{{"k", std::string("v")}}));
  EXPECT_EQ(ev[2].params, (std::vector<EventParam>{{"k", 0.25}}));
  EXPECT_EQ(ev[3].params, (std::vector<EventParam>{{"k", int64_t{5000000000}}}));
  EXPECT_EQ(ev[4].params, (std::vector<EventParam>{{"k", int32_t{-3}}}));
}

TEST_F(FacadeTest, AdEventsCarryScenesBeforePosition) {
  StartReady();
  CData::LogAdEvent(CDataEvenName::C_Ad_Interstitial_Show_Succed, "TY_WinPanel", "RestartGame");
  CData::LogAdEvent(CDataEvenName::C_Ad_Rewarded_Skip, "SkipBtn", "SkipBtn");
  const auto& ev = local.analytics->Events();
  ASSERT_EQ(ev.size(), 2u);
  // Scene and position differ in this event, so swapping them would fail here. The second event
  // has the same text in both and shows that neither parameter is left out when they are equal.
  EXPECT_EQ(ev[0].name, "C_Ad_Interstitial_Show_Succed");
  EXPECT_EQ(ev[0].params, (std::vector<EventParam>{{"ad_scenes", std::string("TY_WinPanel")},
                                                   {"ad_position", std::string("RestartGame")}}));
  EXPECT_EQ(ev[1].params, (std::vector<EventParam>{{"ad_scenes", std::string("SkipBtn")},
                                                   {"ad_position", std::string("SkipBtn")}}));
}

TEST_F(FacadeTest, StarTotalsSendNoAnalyticsEventAndIgnoreReadiness) {
  StartNotReady();
  // A total of 5 reaches the milestones 1 and 5, hence the two attribution events below.
  CData::GameStart(5);
  EXPECT_TRUE(local.analytics->Events().empty());
  // Attribution does not wait for analytics: both reached milestones are tracked.
  EXPECT_EQ(local.attribution->Events().size(), 2u);
  EXPECT_TRUE(engine::Prefs::HasKey("game_fix_005"));
}

TEST_F(FacadeTest, TrackedEventsUseTheTokenOfTheShippedTable) {
  StartNotReady();
  // The expected token is read from the table itself, so the test holds whatever token the table
  // gives this key. It is checked before it is dereferenced.
  auto token = Velmaro::Analytics::ReadTrackEvenTxt::Instance()->GetContentByKey("game_fix_010");
  ASSERT_TRUE(token.has_value());
  CData::sendTrackEven("game_fix_010");
  ASSERT_EQ(AttributionNames(), std::vector<std::string>{*token});
  EXPECT_TRUE(Traced("sendTrackEven game_fix_010"));
  EXPECT_TRUE(Traced("sendTrackEven token:" + *token));
}

TEST_F(FacadeTest, AnUnknownKeyTracksNothing) {
  StartNotReady();
  // There is no star milestone at 2 and the table has no such key, so the lookup fails and the
  // call ends after its trace.
  CData::sendTrackEven("game_fix_002");
  EXPECT_TRUE(local.attribution->Events().empty());
  EXPECT_TRUE(Traced("token:null"));
}

TEST_F(FacadeTest, AFinalKeyWithoutATokenLineTracksTheEmptyToken) {
  StartNotReady();
  auto* table = Velmaro::Analytics::ReadTrackEvenTxt::Instance();
  // The text alternates a key line and a token line: game_fix_001 gets abc, and game_fix_005 ends
  // the text with no line after it. That key still counts as found, so an event goes out, unlike
  // for the unknown key above.
  table->TextDic = Velmaro::Analytics::ReadTrackEvenTxt::ParseTable("game_fix_001\nabc\ngame_fix_005");
  CData::sendTrackEven("game_fix_005");
  EXPECT_FALSE(Traced("token:null"));
  EXPECT_EQ(AttributionNames(), std::vector<std::string>{""});
}

TEST_F(FacadeTest, EventsWithoutServicesAreDroppedQuietly) {
  // Neither start helper is called, so the gate is opened by hand while no services are installed.
  // What is dropped below is dropped for want of a receiver, not for want of readiness.
  CData::isOK = true;
  CData::LogEvent(CDataEvenName::C_Play);
  CData::GameEnd("1", "1", 1);
  CData::sendTrackEven("game_fix_001");
  // The counters still count: the facade only lacks somewhere to send to.
  EXPECT_EQ(CashOutCheck::GamePassEA::Instance()->Data().TotalNum(), 1);
}

TEST_F(FacadeTest, EachEngineStartsNotReady) {
  CData::isOK = true;
  EXPECT_TRUE(CData::isOK);
  {
    // The flag belongs to the current engine, not to the process. The block matters: at its end
    // the second engine is destroyed, the first is current again, and its flag still reads true.
    engine::Engine second;  // becomes current until it ends
    EXPECT_FALSE(CData::isOK);
  }
  EXPECT_TRUE(CData::isOK);
}

TEST(EventNames, TheTableHoldsEveryNameOnce) {
  const auto& all = CDataEvenName::All();
  EXPECT_EQ(all.size(), 43u);
  std::set<std::string> values;
  for (const auto& [field, value] : all) {
    // insert reports false in second when the value is already in the set, which catches two
    // fields that share one event name.
    EXPECT_TRUE(values.insert(value).second) << value;
    // The one field whose event name differs from its own name; renaming either side of the others
    // breaks the match.
    if (field == "C_P_PP")
      EXPECT_EQ(value, "C_P_001");
    else
      EXPECT_EQ(value, field);
  }
  // The loop sees only the texts in the table; these two lines read the constants themselves.
  EXPECT_STREQ(CDataEvenName::C_Ad_Interstitial_Show_CD, "C_Ad_Interstitial_Show_CD");
  EXPECT_STREQ(CDataEvenName::C_S_PP, "C_S_PP");
}

}  // namespace
}  // namespace analytics_test
