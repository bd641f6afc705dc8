// The analytics layer under the real game scene: what a fresh installation
// reports when the player picks world 1, level 1 on the pages and ends it.
#include <gtest/gtest.h>

#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_SlingShot.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"
#include "tests/sdk/analytics_test_support.h"

using services::EventParam;

namespace analytics_test {
namespace {

using Names = std::vector<std::string>;

class AnalyticsSessionTest : public AnalyticsTest {
 protected:
  AnalyticsSessionTest() {
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }
  ~AnalyticsSessionTest() override {
    engine.reset();  // the scene goes first: its pages unregister while the registries still exist
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }

  // The game starts as the application starts it (the scene's bootstrap
  // turns analytics on), then the player opens world 1 and picks level 1.
  Game_Mgr* PlayFirstLevelFromThePages() {
    StartNotReady();
    engine::SceneManager::LoadSceneNow("Game");
    RunFrames(1);
    RunScript("click PlayBtn\nwait 5\nclick WorldBtn_1\nwait 5\nclick LevelBtn_1\nwait 5\n");
    EXPECT_TRUE(Velmaro::Analytics::CData::isOK);
    Game_Mgr* mgr = Game_Mgr::Instance();
    if (!mgr->Level() || !mgr->Level()->SlingShot) ADD_FAILURE() << "level 1 did not start";
    _analyticsFrom = local.analytics->Events().size();
    _attributionFrom = local.attribution->Events().size();
    return mgr;
  }
  // What was recorded since the level started (the start-up has its own events: the ad layer's loads).
  std::vector<services::EventRecord> LevelEvents(const std::vector<services::EventRecord>& all, size_t from) const {
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }
  std::vector<services::EventRecord> LevelAnalytics() const { return LevelEvents(local.analytics->Events(), _analyticsFrom); }
  std::vector<services::EventRecord> LevelAttribution() const {
    return LevelEvents(local.attribution->Events(), _attributionFrom);
  }
  static Names NamesOf(const std::vector<services::EventRecord>& events) {
    Names out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
  }

 private:
  size_t _analyticsFrom = 0, _attributionFrom = 0;
};

TEST_F(AnalyticsSessionTest, AFirstWinReportsTheLevelEndItsThreeMilestonesAndTheFirstStarMilestone) {
  Game_Mgr* mgr = PlayFirstLevelFromThePages();
  ASSERT_TRUE(mgr->Level() && mgr->Level()->SlingShot);
  ASSERT_TRUE(LevelAnalytics().empty());
  // Every target bottle falls before a shot is fired: three stars.
  for (int n = mgr->BottlesCount(); n > 0; --n) mgr->RemoveBottlesCount();
  ASSERT_TRUE(mgr->IsWin);

  const auto ev = LevelAnalytics();
  ASSERT_EQ(NamesOf(ev), (Names{"C_Game_Level_End", "gd_game_end_0001_day", "gd_game_end_0001",
                                     "gd_game_end_0001_in24hours"}));
  EXPECT_EQ(ev[0].params, (std::vector<EventParam>{{"gameType", std::string("1")},
                                                   {"levelID", std::string("1")},
                                                   {"result", int64_t{1}}}));
  // The world page, hidden behind the level, hears of the new star total (3).
  const auto token = Velmaro::Analytics::ReadTrackEvenTxt::Instance()->GetContentByKey("game_fix_001");
  ASSERT_TRUE(token.has_value());
  ASSERT_EQ(NamesOf(LevelAttribution()), Names{*token});
  EXPECT_GT(LevelAttribution()[0].seq, ev.back().seq);
}

TEST_F(AnalyticsSessionTest, RunningOutOfBallsReportsALostLevelEnd) {
  Game_Mgr* mgr = PlayFirstLevelFromThePages();
  ASSERT_TRUE(mgr->Level() && mgr->Level()->SlingShot);
  TY_SlingShot* sling = mgr->Level()->SlingShot.Get();
  sling->_count = 0;
  sling->CreateBall();  // the next ball is wanted and none is left
  ASSERT_TRUE(mgr->IsFail);
  ASSERT_EQ(NamesOf(LevelAnalytics()), (Names{"C_Game_Level_End", "gd_game_end_0001_day", "gd_game_end_0001",
                                              "gd_game_end_0001_in24hours"}));
  EXPECT_EQ(LevelAnalytics()[0].params[2], (EventParam{"result", int64_t{0}}));
  EXPECT_TRUE(LevelAttribution().empty());
}

}  // namespace
}  // namespace analytics_test
