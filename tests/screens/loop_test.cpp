// The loop a player walks, through the real UI and the script commands:
// start -> home -> Play -> world 1 -> level 1 -> the level plays -> back on
// the world page after a win, with the new counters; and the whole loop with
// the ads of the simulated network: wins, next, a loss, retry, pause, home,
// the store's coin reward, a purchase, a choice, and the level in the new look.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/core/SessionLog.h"
#include "game/session/SaveInfo.h"
#include "game/slingshot/LevelSolution.h"
#include "sdk/ads/CAd.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;

class LoopTest : public ScreensFixture {
 protected:
  LoopTest() {
    SessionLog::SetSink([this](const std::string& line) { log.push_back(line); });
  }
  ~LoopTest() override { SessionLog::SetSink(nullptr); }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  std::vector<std::string> log;
};

TEST_F(LoopTest, PlayWorldOneLevelOneLoadsTheLevel) {
  StartGame();
  RunScript(
      "click PlayBtn\n"
      "click WorldBtn_1\n"
      "click LevelBtn_1\n"
      "wait 5\n");
  ASSERT_NE(mgr()->Level(), nullptr);
  EXPECT_EQ(mgr()->GetWorldIndex(), 0);
  EXPECT_EQ(mgr()->GetLevel(), "1");
  EXPECT_TRUE(Logged("level-loaded 1:1 Prefabs/Level1/level_1"));
  EXPECT_FALSE(KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->gameObject()->activeSelf());
  EXPECT_FALSE(KQ::ViewMgr::GetViewPage<TY_StartPanel>()->gameObject()->activeSelf());
}

TEST_F(LoopTest, AfterAWinTheWorldPageShowsTheNewCounters) {
  StartGame();
  RunScript("click PlayBtn\nclick WorldBtn_1\nclick LevelBtn_1\nwait 5\n");
  ASSERT_NE(mgr()->Level(), nullptr);
  // Every target bottle down: the session declares the win, stores the stars and opens level 2.
  while (!mgr()->IsWin) mgr()->RemoveBottlesCount();
  RunSeconds(2.5);  // the win page comes two seconds later
  RunScript("click menuBtn\nwait 2\n");
  auto* world = KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>();
  ASSERT_TRUE(world->gameObject()->activeInHierarchy());
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_EQ(world->LevelTexts[0]->text, "1/80");
  EXPECT_EQ(world->StarTexts[0]->text, std::to_string(info().Stars[0][0]) + "/240");
  // Level 2 is open in the grid now.
  RunScript("click WorldBtn_1\nclick LevelBtn_2\nwait 5\n");
  EXPECT_EQ(mgr()->GetLevel(), "2");
}

TEST_F(LoopTest, EscapeInALevelPausesItAndItsHomeButtonReturnsToTheWorldPage) {
  StartGame();
  RunScript("click PlayBtn\nclick WorldBtn_1\nclick LevelBtn_1\nwait 5\nkey Escape\nwait 2\n");
  EXPECT_NE(mgr()->Level(), nullptr);
  RunScript("click TY_PausePanel/Panel/HomeBtn\nwait 2\n");
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->gameObject()->activeInHierarchy());
}

// Script lines that win level n of world 1 with its stored pulls.
std::string Win(int n) {
  std::optional<LevelSolution> solution = LevelSolution::Load(1, n);
  EXPECT_TRUE(solution.has_value()) << "level 1:" << n << " has no stored solution";
  return solution ? solution->ToScript() : "";
}

TEST_F(LoopTest, TheWholeLoopThroughTheRealPagesAndTheAdsOfTheSimulatedNetwork) {
  StartAds();
  StartGame();
  const int levelThreeShots = info().TargetBottles[0][2] + 3;
  std::string misses;  // pulled to the right, every ball flies off to the left
  for (int i = 0; i < levelThreeShots; ++i) misses += "shot 2 0\n";
  RunScript("click PlayBtn\nclick WorldBtn_1\nclick LevelBtn_1\nwait 5\n" + Win(1) +
            "wait 2.5s\n"
            "click levelupBtn\n"  // the win page's interstitial comes, the next level waits behind it
            "wait 1.5s\n" + Win(2) +
            "wait 2.5s\nclick levelupBtn\nwait 1.5s\n" + misses +
            "wait 0.5s\n"
            "click retryBtn\n"  // the fail page's
            "wait 5\n"
            "click PauseBtn\nclick TY_PausePanel/Panel/HomeBtn\nwait 1.5s\n"
            "click TY_SelectWorldPanel/CloseBtn\n"
            "click StoreBtn\n"
            "click AddCoinBtn\nwait 4s\n"  // the rewarded ad, then the coins 1.5 s later
            "click Bottle_1/Btn\nclick Bottle_1/SELECT\n"
            "click TY_StorePanel/Panel/CloseBtn\n"
            "click PlayBtn\nclick WorldBtn_1\nclick LevelBtn_3\nwait 5\n");

  // The session went where the player did.
  for (const char* line : {"level-loaded 1:1 Prefabs/Level1/level_1", "win 1:1 stars=3 reward=300 coins=300",
                           "level-loaded 1:2 Prefabs/Level1/level_2", "win 1:2 stars=3 reward=300 coins=600",
                           "level-loaded 1:3 Prefabs/Level1/level_3", "fail 1:3 reason=balls"})
    EXPECT_TRUE(Logged(line)) << line;
  ASSERT_NE(mgr()->Level(), nullptr);
  EXPECT_EQ(mgr()->GetLevelIndex(), 3);
  // The record: two levels cleared with three stars, 600 + 500 - 1000 coins, the new bottle owned and chosen.
  const std::string stored = engine::Prefs::GetString(KeyInfo::SaveInfo_key);
  EXPECT_EQ(info().Coin, 100);
  EXPECT_EQ(info().GetLevels(0), 3);
  EXPECT_EQ(info().GetStar(0, 1), 3);
  EXPECT_EQ(info().GetStar(0, 2), 3);
  EXPECT_TRUE(info().OwnsBottle(1));
  EXPECT_EQ(info().BottleIndex, 1);
  EXPECT_EQ(info().BallIndex, 0);
  EXPECT_NE(stored.find("\"Coin\":100,\"Levels\":[3,1,1,1,1]"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"BottleIndex\":1,"), std::string::npos) << stored;
  // The level is played in the new look.
  int targets = 0;
  for (engine::GameObject* bottle : engine::GameObject::FindGameObjectsWithTag("pig")) {
    auto* picture = bottle->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(picture && picture->sprite);
    EXPECT_EQ(picture->sprite->path, "Sprites/bottle_01");
    ++targets;
  }
  EXPECT_GT(targets, 0);

  // The analytics: a level end per attempt that ended (two wins, the balls of the loss), and the ads asked for.
  std::vector<std::string> ends;
  for (const auto& e : analytics.analytics->Events())
    if (e.name == "C_Game_Level_End")
      for (const auto& p : e.params)
        if (p.name == "result") ends.push_back(std::to_string(std::get<int64_t>(p.value)));
  EXPECT_EQ(ends, (std::vector<std::string>{"1", "1", "0"}));
  EXPECT_EQ(CountEvents("C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel"), 2);
  EXPECT_EQ(CountEvents("C_Ad_Interstitial_Show_Succed"), 2) << "the win page's interstitials are always shown";
  EXPECT_EQ(CountEvents("C_Ad_showAdAnyway GoHome/GoHome"), 1);
  EXPECT_EQ(CountEvents("C_Ad_Rewarded_WillDidShow TY_StorePanel/AddCoinBtn"), 1);
  EXPECT_EQ(CountEvents("C_Ad_Rewarded_Reward TY_StorePanel/AddCoinBtn"), 1);
  EXPECT_EQ(CountEvents("C_Ad_Banner_DidHide defult/defult"), 1);
  EXPECT_EQ(CountEvents("C_Ad_Banner_Load_Succed defult/defult"), 1);
}

}  // namespace
