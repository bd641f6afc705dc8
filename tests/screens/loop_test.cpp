// The loop a player walks, through the real UI and the script commands:
// start -> home -> Play -> world 1 -> level 1 -> the level plays -> back on
// the world page after a win, with the new counters.
#include <gtest/gtest.h>

#include "framework/core/SessionLog.h"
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

}  // namespace
