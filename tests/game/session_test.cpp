/*
 * Runs whole game sessions on content written to a temporary folder and checks wins, losses,
 * rewards, the stored record and the pages shown. Boot loads the scene and returns the manager,
 * Play starts a level, and WinWith or LoseLevel ends it; this order matters, since each step uses
 * what the one before created. Results are read from the manager, from the stored preferences and
 * from log lines gathered by a sink. Pages come on a delay, so many tests run the clock to just
 * before and just after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "framework/core/LogUtility.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Mgr.h"
#include "framework/core/SessionLog.h"
#include "game/session/TY_LevelText.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "game/slingshot/TY_SlingShot.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_WinPanel.h"
#include "tests/game/SessionContent.h"
#include "tests/support/EngineFixture.h"

namespace {

class SessionTest : public testsupport::EngineFixture {
 protected:
  SessionTest() {
    testsupport::WriteSessionContent(content);
    content.CopyFromContent("Audio/bottle_bottle2.wav");
    content.CopyFromContent("Audio/LevelClear.wav");
    content.CopyFromContent("Audio/Music.wav");
    content.CopyFromContent("Audio/LevelFail.wav");
    // The pool is static and outlives a test, so templates registered by an earlier one must go
    // first.
    KQ::PoolMgr::Reset();
    SessionLog::SetSink([this](const std::string& line) { lines.push_back(line); });
  }
  // The sink holds a pointer to this fixture; left in place, the next log line would be written
  // into a destroyed object.
  ~SessionTest() override { SessionLog::SetSink(nullptr); }

  Game_Mgr* Boot() {
    engine::SceneManager::LoadSceneNow("Game");
    RunFrames(1);
    return Game_Mgr::Instance();
  }
  // Starts a level and lets its assembly and slingshot start.
  TY_SlingShot* Play(Game_Mgr* mgr, int world, int level) {
    mgr->StartGame(world, level);
    RunFrames(2);
    // The pointer belongs to the level just started, so it must be fetched again after a restart
    // or a change of level.
    return mgr->Level()->SlingShot.Get();
  }
  // Every target bottle falls, with `left` shots not yet fired.
  void WinWith(Game_Mgr* mgr, int left) {
    mgr->Level()->SlingShot->_targetCount = left;
    // Read once, because each removal lowers the count. With 4 bottles, a loop that asked for the
    // count each time would stop after two.
    int n = mgr->BottlesCount();
    for (int i = 0; i < n; ++i) mgr->RemoveBottlesCount();
  }
  // Accepts null for a page that was never created, and asks for the whole hierarchy, since a page
  // under a hidden parent is not seen.
  bool Shown(KQ::ViewPage* page) { return page && page->gameObject()->activeInHierarchy(); }
  int Played(const std::string& clip) {
    // Counts from the whole list of played clips, so a test with several attempts has to subtract
    // an earlier count.
    auto& all = engine::AudioSystem::PlayedClips();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](auto& p) { return p.clip == clip; }));
  }

  testsupport::ContentDir content{"session"};
  std::vector<std::string> lines;
};

TEST_F(SessionTest, StartUpShowsHomeWithAFreshRecordAndStoresNothing) {
  Game_Mgr* mgr = Boot();
  ASSERT_NE(mgr->Info, nullptr);
  EXPECT_TRUE(Shown(KQ::ViewMgr::GetViewPage<TY_StartPanel>()));
  EXPECT_EQ(mgr->Info->GetLevels(0), 1);
  // Starting up builds the record in memory only; the key appears with the first save.
  EXPECT_FALSE(engine::Prefs::HasKey("Tambolin"));
  EXPECT_TRUE(KQ::PoolMgr::HasTemplate("TY_Ball"));
  // The background music starts with the game, looping.
  auto* bg = KQ::MusicUtil::Instance()->BgSource.Get();
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->clip, nullptr);
  EXPECT_EQ(bg->clip->name, "Music");
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_TRUE(bg->loop);
}

TEST_F(SessionTest, LevelStartCountsTargetsAndGivesParPlusThreeShots) {
  Game_Mgr* mgr = Boot();
  TY_SlingShot* sling = Play(mgr, 0, 3);  // par 2
  ASSERT_NE(sling, nullptr);
  EXPECT_EQ(mgr->BottlesCount(), 2);
  EXPECT_EQ(sling->GetCount(), 5);
  EXPECT_EQ(KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->ShownCount(), 4);  // balls behind the loaded one
  EXPECT_EQ(KQ::ViewMgr::GetViewPage<TY_LevelText>()->GetText(), "Level 3");
  // The log counts worlds from 1, so world 0 is written as 1, while the level number is the same
  // in both.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "level-loaded 1:3 Prefabs/Level1/level_3"), 1);
}

TEST_F(SessionTest, FirstClearOfTheFrontierMovesItAndPaysOneHundredPerStar) {
  Game_Mgr* mgr = Boot();
  Play(mgr, 0, 1);
  WinWith(mgr, 2);
  EXPECT_TRUE(mgr->IsWin);
  EXPECT_EQ(mgr->Star, 2);
  EXPECT_EQ(mgr->Info->GetLevels(0), 2);
  EXPECT_EQ(mgr->Info->Coin, 200);
  EXPECT_EQ(mgr->Info->GetStar(0, 1), 2);
  EXPECT_TRUE(engine::Prefs::HasKey("Tambolin"));
  EXPECT_EQ(Played("LevelClear"), 1);
  // The record is paid and saved at once, but the page does not even exist until its two-second
  // delay is over.
  EXPECT_FALSE(KQ::ViewMgr::HasViewPage<TY_WinPanel>());
  RunSeconds(2.05);
  auto* win = KQ::ViewMgr::GetViewPage<TY_WinPanel>();
  EXPECT_TRUE(Shown(win));
  EXPECT_EQ(win->CoinText->text, "200");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "win 1:1 stars=2 reward=200 coins=200"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "saved"), lines.end());
}

struct WinCase {
  int frontier, level, left;
  // Coins are what the record holds after the win, starting from none; stars are those of this
  // attempt and may be lower than the stored ones.
  int coins, stars, newFrontier;
};

TEST_F(SessionTest, RewardsStarsAndFrontierTable) {
  const WinCase cases[] = {
      {5, 2, 3, 30, 3, 5},    // a replay: 10 per star, frontier stays
      {5, 2, 7, 30, 3, 5},    // more than three shots left still counts three stars
      {1, 1, 0, 0, 0, 2},     // the last bottle falls from the last ball: 0 stars, the frontier moves
      {3, 3, 1, 100, 1, 4},   // first clear with one shot left
  };
  for (const auto& c : cases) {
    engine::Prefs::DeleteAll();
    Game_Info seed;
    seed.Levels[0] = c.frontier;
    seed.Stars[0][static_cast<size_t>(c.level - 1)] = 1;  // stored stars only rise
    // Saved before Boot, because the manager takes its record from the preferences when the game
    // starts.
    seed.Save();
    // Removes the scene and manager of the previous case, so that Boot builds a new one from the
    // seeded record.
    engine->ReplaceActiveScene("Empty", nullptr);
    KQ::PoolMgr::Reset();
    Game_Mgr* mgr = Boot();
    Play(mgr, 0, c.level);
    WinWith(mgr, c.left);
    EXPECT_EQ(mgr->Info->Coin, c.coins) << c.frontier << " " << c.level << " " << c.left;
    EXPECT_EQ(mgr->Star, c.stars);
    // The level is seeded with 1 star, so the attempt that earns 0 must leave 1 in place.
    EXPECT_EQ(mgr->Info->GetStar(0, c.level), std::max(1, c.stars));
    EXPECT_EQ(mgr->Info->GetLevels(0), c.newFrontier);
  }
}

TEST_F(SessionTest, AWinOnTopOfStoredExtremesSaturatesInsteadOfOverflowing) {
  // Stored at the very edge of an int: the record is brought into range, and the reward saturates.
  engine::Prefs::SetString("Tambolin", "{\"Coin\":2147483647,\"Levels\":[2147483647,1,1,1,1]}");
  Game_Mgr* mgr = Boot();
  EXPECT_EQ(mgr->Info->Coin, Game_Info::kMaxCoins);
  Play(mgr, 0, 1);
  WinWith(mgr, 3);
  EXPECT_EQ(mgr->Info->Coin, Game_Info::kMaxCoins);
  // The stored frontier is brought down to one past the last level. It lies far beyond level 1, so
  // this win is a replay and pays 10 per star.
  EXPECT_EQ(mgr->Info->GetLevels(0), Game_Info::kMaxLevel + 1);
  // The line still reports the reward of 30, although the total was already at its limit and could
  // not rise.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "win 1:1 stars=3 reward=30 coins=999999999"), lines.end());
}

TEST_F(SessionTest, PastTheDesignedLevelsALayoutIsDrawnAndNoStarsAreRecorded) {
  Game_Info seed;
  // One past the 80 designed levels, so a win at 81 counts as a first clear and pays 100 per star.
  seed.Levels[0] = 81;
  seed.Save();
  Game_Mgr* mgr = Boot();
  Play(mgr, 0, 81);
  EXPECT_GE(mgr->GetLevelValue(), 1);
  // The 80th layout is left out of the draw on purpose, so the upper bound is 79.
  EXPECT_LE(mgr->GetLevelValue(), 79);
  EXPECT_EQ(KQ::ViewMgr::GetViewPage<TY_LevelText>()->GetText(), "Level 81");
  // The line names both numbers: the level the player sees, 81, and the layout that was drawn for
  // it.
  std::string loaded = "level-loaded 1:81 Prefabs/Level1/level_" + std::to_string(mgr->GetLevelValue());
  EXPECT_NE(std::find(lines.begin(), lines.end(), loaded), lines.end());
  // The par of the layout actually played.
  EXPECT_EQ(mgr->Level()->SlingShot->GetCount(), mgr->Info->TargetBottles[0][mgr->GetLevelValue() - 1] + 3);
  WinWith(mgr, 2);
  EXPECT_EQ(mgr->Info->GetLevels(0), 82);
  EXPECT_EQ(mgr->Info->Coin, 200);
  // The list keeps its 80 entries; a star stored for level 81 would have made it longer.
  EXPECT_EQ(mgr->Info->Stars[0].size(), 80u);
  // Each retry draws again, never the last designed level.
  std::vector<int> drawn;
  for (int i = 0; i < 20; ++i) {
    mgr->AgainLevel();
    RunFrames(1);
    drawn.push_back(mgr->GetLevelValue());
  }
  EXPECT_LE(*std::max_element(drawn.begin(), drawn.end()), 79);
  // Two different values are enough to show that a retry draws anew and does not keep the first
  // layout.
  EXPECT_GT(std::set<int>(drawn.begin(), drawn.end()).size(), 1u);
}

TEST_F(SessionTest, AfterALossNoWinAndAfterAWinNoSecondWin) {
  Game_Mgr* mgr = Boot();
  Play(mgr, 0, 1);
  // Sets the flag directly, without the page and sound of a real loss, to test only that a win is
  // refused.
  mgr->IsFail = true;
  WinWith(mgr, 3);
  EXPECT_FALSE(mgr->IsWin);
  EXPECT_EQ(mgr->Info->Coin, 0);
  // Restarting clears the failed state, so the same calls that were refused above now win.
  mgr->AgainLevel();
  RunFrames(2);
  WinWith(mgr, 3);
  int coins = mgr->Info->Coin;
  // The count is already at zero, so this removal must not be taken for a second win and paid
  // again.
  mgr->RemoveBottlesCount();  // a stray target after the win
  EXPECT_EQ(mgr->Info->Coin, coins);
}

TEST_F(SessionTest, TheWinPageComesTwoSecondsAfterTheWinUnlessTheAttemptIsLeft) {
  struct Case {
    const char* leave;
    // A pointer to the manager's method that leaves the attempt; null means the player stays.
    void (Game_Mgr::*how)();
  };
  const Case cases[] = {{"stay", nullptr},
                        {"home", &Game_Mgr::ResumeHome},
                        {"restart", &Game_Mgr::AgainLevel},
                        {"next", &Game_Mgr::NextLevel}};
  Game_Mgr* mgr = Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave);
    Play(mgr, 0, 1);
    WinWith(mgr, 3);
    RunSeconds(1);
    if (c.how) (mgr->*c.how)();
    // Now 1.9 s after the win, and 2.1 s after the next step, so the two checks enclose the moment
    // the page is due.
    RunSeconds(0.9);
    EXPECT_FALSE(Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()));
    RunSeconds(0.2);
    // Left within the two seconds, the page never comes over what the player went to.
    EXPECT_EQ(Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()), c.how == nullptr);
    RunSeconds(3);
    EXPECT_EQ(Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()), c.how == nullptr);
    // Hidden before the next case, or its early check would find this page still showing.
    KQ::ViewMgr::HideViewPage<TY_WinPanel>();
    mgr->ResumeHome();
  }
}

// An attempt ends once, by whichever of a win and the losses comes first:
// one "win" or "fail" line, at most one fail page (at once for the balls, a
// second later for a bottle or a timer), one level end to analytics for a
// win or for the balls and none for the other losses, whatever follows.
TEST_F(SessionTest, AnAttemptEndsOnceWhateverTheOrderOfItsEnds) {
  const std::vector<std::vector<std::string>> orders = {
      {"balls"}, {"bottle"}, {"timer"}, {"win"},
      {"balls", "bottle", "timer"}, {"bottle", "balls"}, {"bottle", "timer", "balls"}, {"timer", "balls", "bottle"},
      {"timer", "bottle"}, {"bottle", "win"}, {"balls", "win"}, {"win", "balls"}, {"win", "bottle", "timer", "balls"}};
  std::vector<std::string> traces;
  // Collects the analytics lines apart from the session log. The sink refers to a local vector, so
  // it is removed again at the end of the test.
  Velmaro::LogUtility::instance()->SetSink([&](const std::string& text, bool) { traces.push_back(text); });
  Game_Mgr* mgr = Boot();
  for (const auto& order : orders) {
    std::string name;
    for (const auto& e : order) name += e + " ";
    SCOPED_TRACE(name);
    TY_SlingShot* sling = Play(mgr, 0, 1);
    // Cleared after the level has started, so the counts below cover only what this order of ends
    // produced.
    lines.clear();
    traces.clear();
    const int failSounds = Played("LevelFail");
    for (const std::string& end : order) {
      if (end == "win") {
        WinWith(mgr, 2);
      } else if (end == "balls") {
        // With no shots left, asking for the next ball is what ends the attempt as a loss.
        sling->_count = 0;
        sling->CreateBall();  // the last ball's turn is over and none is left
      } else {
        mgr->LoseLevel(end);
      }
      // Shorter than the one-second delay of the fail page after a bottle or timer, so the second
      // end, and often the third, arrives while the first one's page is still waiting.
      RunSeconds(0.4);
    }
    // Longer than the delays of both pages, so a second page that was wrongly scheduled would have
    // appeared by now.
    RunSeconds(3);
    const std::string& first = order.front();
    const auto count = [&](const std::vector<std::string>& v, const std::string& prefix) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // test for the prefix.
      return std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count(lines, "win ") + count(lines, "fail "), 1);
    EXPECT_EQ(count(lines, "fail 1:1 reason=" + first), first == "win" ? 0 : 1);
    EXPECT_EQ(count(lines, "page TY_FailPanel"), first == "win" ? 0 : 1);
    EXPECT_EQ(count(lines, "page TY_WinPanel"), first == "win" ? 1 : 0);
    EXPECT_EQ(Played("LevelFail") - failSounds, first == "win" ? 0 : 1);
    EXPECT_EQ(count(traces, "VelmaroGame GameEnd result:0"), first == "balls" ? 1 : 0);
    EXPECT_EQ(count(traces, "VelmaroGame GameEnd result:1"), first == "win" ? 1 : 0);
    EXPECT_EQ(mgr->IsWin, first == "win");
    EXPECT_EQ(mgr->IsFail, first != "win");
    // Losses that follow a win leave no reason behind, and later losses do not replace the first
    // one's reason.
    EXPECT_EQ(mgr->FailReason(), first == "win" ? "" : first);
    KQ::ViewMgr::HideViewPage<TY_WinPanel>();
    KQ::ViewMgr::HideViewPage<TY_FailPanel>();
    mgr->ResumeHome();
  }
  Velmaro::LogUtility::instance()->SetSink(nullptr);
}

TEST_F(SessionTest, ALossShownLaterIsCancelledWhenTheAttemptIsLeft) {
  Game_Mgr* mgr = Boot();
  Play(mgr, 0, 1);
  mgr->LoseLevel("bottle");
  // Half of the delay: the loss is recorded, but its page is still to come.
  RunSeconds(0.5);
  mgr->AgainLevel();  // the player restarts before the fail page came
  RunSeconds(2);
  // Asks first whether the page exists, because a cancelled loss may never have created it.
  EXPECT_FALSE(KQ::ViewMgr::HasViewPage<TY_FailPanel>() && Shown(KQ::ViewMgr::GetViewPage<TY_FailPanel>()));
  EXPECT_FALSE(mgr->IsFail);  // the new attempt is on
}

TEST_F(SessionTest, BottleClinkAtMostOncePerSecond) {
  Game_Mgr* mgr = Boot();
  mgr->PlayBottle();
  // Ten frames are well within the second, so the next call must stay silent.
  RunFrames(10);
  mgr->PlayBottle();
  EXPECT_EQ(Played("bottle_bottle2"), 1);
  RunSeconds(1);
  mgr->PlayBottle();
  EXPECT_EQ(Played("bottle_bottle2"), 2);
}

TEST_F(SessionTest, NextAndLastLevelMoveTheShownNumber) {
  Game_Mgr* mgr = Boot();
  // A fresh record has only level 1 open, yet StartGame starts level 4: it does not check the
  // frontier.
  Play(mgr, 0, 4);
  mgr->NextLevel();
  EXPECT_EQ(mgr->GetLevel(), "5");
  mgr->LastLevel();
  mgr->LastLevel();
  // From 4 the number goes to 5, back to 4 and then to 3.
  EXPECT_EQ(mgr->GetLevelIndex(), 3);
  // Gives the levels left behind time to be removed before objects are counted.
  RunFrames(2);
  // Level 3 has two targets, so a higher number would mean that an earlier level is still in the
  // scene.
  EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("pig").size(), 2u);  // the old levels are gone
}

}  // namespace
