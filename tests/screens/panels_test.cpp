// The in-level and result pages as templates: their buttons move the session
// on, the keys do what the page on top offers, the win page pops its stars,
// and the settings switches follow the audio settings.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Toggle.h"
#include "game/level/TY_Level.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/TY_LevelText.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_SettingToggle.h"
#include "screens/panels/TY_WinPanel.h"
#include "screens/store/TY_StorePanel.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;

class PanelsTest : public ScreensFixture {
 protected:
  void InLevel(int world = 0, int level = 1) {
    StartGame();
    KQ::ViewMgr::HideViewPage<TY_StartPanel>();
    mgr()->StartGame(world, level);
    RunFrames(1);
  }
  template <class T>
  bool Shown() {
    return KQ::ViewMgr::HasViewPage<T>() && KQ::ViewMgr::GetViewPage<T>()->gameObject()->activeInHierarchy();
  }
  // When each star of the win page appears after the page shows (seconds; -1: never within 2 s).
  std::vector<double> StarTimes(TY_WinPanel* win, std::vector<bool>* burst = nullptr) {
    std::vector<double> at(win->Stars.size(), -1);
    for (int frame = 1; frame <= 120; ++frame) {
      RunFrames(1);
      for (size_t i = 0; i < at.size(); ++i)
        if (at[i] < 0 && win->Stars[i]->activeSelf()) {
          at[i] = frame / 60.0;
          if (burst) burst->push_back(i < win->Ps.size() && win->Ps[i] && win->Ps[i]->isPlaying());
        }
    }
    return at;
  }
  void PressKey(engine::KeyCode key) {
    engine::InputSystem::Get().KeyDown(key);
    RunFrames(1);
    engine::InputSystem::Get().KeyUp(key);
    RunFrames(1);
  }
};

TEST_F(PanelsTest, TheResultPagesButtonsHideTheirPageAndMoveTheSessionOn) {
  struct Case {
    bool win;
    const char* button;
    int world, level;  // where the session is afterwards (level 0: home)
  };
  const Case cases[] = {{true, "levelupBtn", 0, 2}, {true, "retryBtn", 0, 1}, {true, "menuBtn", 0, 0},
                        {false, "retryBtn", 0, 1},  {false, "menuBtn", 0, 0}};
  InLevel(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.win ? "win " : "fail ") + c.button);
    KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
    mgr()->StartGame(0, 1);
    RunFrames(1);
    if (c.win) KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    else KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
    RunFrames(1);
    Click(c.button);
    EXPECT_FALSE(Shown<TY_WinPanel>());
    EXPECT_FALSE(Shown<TY_FailPanel>());
    if (c.level == 0) {
      EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
      EXPECT_EQ(mgr()->Level(), nullptr);
    } else {
      EXPECT_NE(mgr()->Level(), nullptr);
      EXPECT_EQ(mgr()->GetLevel(), std::to_string(c.level));
    }
  }
}

// What Escape does, by the page on top.
TEST_F(PanelsTest, EscapeOpensThePausePageInALevelAndClosesThePageOnTopElsewhere) {
  StartGame();
  PressKey(engine::KeyCode::Escape);  // the home page: nothing
  EXPECT_TRUE(Shown<TY_StartPanel>());
  EXPECT_FALSE(Shown<TY_SelectWorldPanel>());
  EXPECT_FALSE(Shown<TY_PausePanel>());

  Click("StoreBtn");
  PressKey(engine::KeyCode::Escape);  // the store over the home page closes
  EXPECT_FALSE(Shown<TY_StorePanel>());
  EXPECT_TRUE(Shown<TY_StartPanel>());

  Click("PlayBtn");
  Click("WorldBtn_1");
  auto* grid = KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->_selectLevelPanel.Get();
  ASSERT_TRUE(grid->gameObject()->activeInHierarchy());
  PressKey(engine::KeyCode::Escape);  // the level grid closes onto its world page
  EXPECT_FALSE(grid->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
  PressKey(engine::KeyCode::Escape);  // the world page goes back to the home page
  EXPECT_FALSE(Shown<TY_SelectWorldPanel>());
  EXPECT_TRUE(Shown<TY_StartPanel>());

  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  mgr()->StartGame(0, 1);
  RunFrames(1);
  PressKey(engine::KeyCode::Escape);  // in a level: the pause page, the level goes on
  EXPECT_TRUE(Shown<TY_PausePanel>());
  EXPECT_NE(mgr()->Level(), nullptr);
  PressKey(engine::KeyCode::Escape);  // and closed again
  EXPECT_FALSE(Shown<TY_PausePanel>());
  EXPECT_NE(mgr()->Level(), nullptr);

  for (bool win : {true, false}) {  // a result page leaves by its home button
    SCOPED_TRACE(win ? "win page" : "fail page");
    if (win) KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    else KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown<TY_WinPanel>());
    EXPECT_FALSE(Shown<TY_FailPanel>());
    EXPECT_EQ(mgr()->Level(), nullptr);
    EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
    KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
    mgr()->StartGame(0, 1);
    RunFrames(1);
  }
}

// R restarts the level as the restart control of the page on top does.
TEST_F(PanelsTest, RRestartsTheLevelFromTheBarThePausePageAndTheResultPages) {
  StartGame();
  PressKey(engine::KeyCode::R);  // no level: nothing
  EXPECT_TRUE(Shown<TY_StartPanel>());
  EXPECT_EQ(mgr()->Level(), nullptr);
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  mgr()->StartGame(0, 3);
  RunFrames(1);
  for (const char* over : {"nothing", "pause", "win", "fail"}) {
    SCOPED_TRACE(over);
    std::string page(over);
    if (page == "pause") Click("PauseBtn");
    if (page == "win") KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    if (page == "fail") KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
    engine::Handle<TY_Level> before = mgr()->Level();
    PressKey(engine::KeyCode::R);
    EXPECT_FALSE(before) << "the old attempt's level is gone";
    ASSERT_NE(mgr()->Level(), nullptr);
    EXPECT_EQ(mgr()->GetLevel(), "3");
    EXPECT_FALSE(Shown<TY_PausePanel>());
    EXPECT_FALSE(Shown<TY_WinPanel>());
    EXPECT_FALSE(Shown<TY_FailPanel>());
    EXPECT_TRUE(Shown<TY_PauseReplay>());
  }
}

// Leaving a won attempt before its win page came: the page never covers what the player went to.
TEST_F(PanelsTest, TheWinPageIsCancelledByRestartEscapeAndHome) {
  const std::vector<std::string> leaves = {"key R", "click ResumeBtn", "key Escape\nclick TY_PausePanel/Panel/HomeBtn"};
  InLevel(0, 1);
  for (const std::string& leave : leaves) {
    SCOPED_TRACE(leave);
    while (!mgr()->IsWin) mgr()->RemoveBottlesCount();
    RunSeconds(1);
    RunScript(leave + "\n");
    RunSeconds(1.5);
    EXPECT_FALSE(Shown<TY_WinPanel>());
    EXPECT_TRUE(!mgr()->Level() || !mgr()->IsWin) << "the attempt was left";
    if (!mgr()->Level()) {
      KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
      mgr()->StartGame(0, 1);
      RunFrames(1);
    }
  }
  // Escape alone only pauses: the attempt goes on, and its page comes.
  while (!mgr()->IsWin) mgr()->RemoveBottlesCount();
  PressKey(engine::KeyCode::Escape);
  RunSeconds(2);
  EXPECT_TRUE(Shown<TY_WinPanel>());
}

TEST_F(PanelsTest, TheSettingsSwitchesShowAndChangeTheStoredSettings) {
  StartGame();
  auto* music = KQ::MusicUtil::Instance();
  music->SetShakeSwitch(false);
  Click("PauseBtn");  // the home page's settings button
  ASSERT_TRUE(Shown<TY_PausePanel>());
  auto toggle = [&](const char* name) { return FindActive(name)->GetComponent<engine::Toggle>(); };
  EXPECT_TRUE(toggle("Music")->isOn());
  EXPECT_FALSE(toggle("Vibration")->isOn());  // shown as stored, without changing it
  EXPECT_FALSE(music->MusicInfo.IsShake);
  Click("Vibration");
  EXPECT_TRUE(music->MusicInfo.IsShake);
  Click("Music");
  EXPECT_FALSE(music->MusicInfo.IsBgMusic);
  EXPECT_TRUE(music->MusicInfo.IsEffectMusic);
  // Another way of changing a setting shows on its switch.
  music->SetBgMusicSwitch(true);
  RunFrames(1);
  EXPECT_TRUE(toggle("Music")->isOn());
}

TEST_F(PanelsTest, TheWinPageNamesTheLevelAndPopsTheStarsEarnedOneByOne) {
  InLevel(0, 2);
  for (int stars : {3, 0, 2}) {  // each show starts from hidden stars, whatever the last one left
    SCOPED_TRACE(stars);
    mgr()->Star = stars;
    engine::AudioSystem::ClearPlayedClips();
    auto* win = KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    EXPECT_EQ(TextOf(win->gameObject(), "LevelText"), "Level 2");
    for (auto& star : win->Stars) EXPECT_FALSE(star->activeSelf());
    std::vector<bool> bursts;
    std::vector<double> at = StarTimes(win, &bursts);
    const double expected[] = {0.05, 0.55, 1.05};
    for (int i = 0; i < 3; ++i) {
      if (i < stars) {
        EXPECT_NEAR(at[static_cast<size_t>(i)], expected[i], 1.5 / 60) << "star " << i;
        EXPECT_NEAR(win->Stars[static_cast<size_t>(i)]->transform()->localScale.x, 2, 1e-3) << "settled at double size";
      } else {
        EXPECT_LT(at[static_cast<size_t>(i)], 0) << "star " << i << " was not earned";
      }
    }
    EXPECT_EQ(bursts, std::vector<bool>(static_cast<size_t>(stars), true));
    int clicks = 0;
    for (const auto& p : engine::AudioSystem::PlayedClips()) clicks += p.clip == "Click";
    EXPECT_EQ(clicks, stars);
    win->Hide();
  }
  // A template with fewer bursts than stars plays none for the others.
  auto* win = KQ::ViewMgr::GetViewPage<TY_WinPanel>();
  win->Ps.resize(1);
  mgr()->Star = 3;
  KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
  std::vector<bool> bursts;
  std::vector<double> at = StarTimes(win, &bursts);
  EXPECT_GT(at[2], 1.0);
  EXPECT_EQ(bursts, (std::vector<bool>{true, false, false}));
}

TEST_F(PanelsTest, TheFailPageNamesTheLevelInThePlayersLanguage) {
  InLevel(0, 2);
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::De);
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  EXPECT_EQ(TextOf(KQ::ViewMgr::GetViewPage<TY_FailPanel>()->gameObject(), "LevelText"), "Level 2");
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::Fr);
  KQ::ViewMgr::GetViewPage<TY_FailPanel>()->Hide();
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  EXPECT_EQ(TextOf(KQ::ViewMgr::GetViewPage<TY_FailPanel>()->gameObject(), "LevelText"), "Niveau 2");
}

// The fail page says why the attempt was lost, in the player's language,
// with the reason's own picture; a language change while it is up re-says it.
TEST_F(PanelsTest, TheFailPageSaysWhyTheLevelWasLostWithAMatchingPicture) {
  InLevel(0, 1);
  auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
  lm->SetLanguage(LanguageType::De);
  auto* fail = KQ::ViewMgr::GetViewPage<TY_FailPanel>();
  ASSERT_TRUE(fail->ReasonText && fail->ReasonImage);
  ASSERT_EQ(fail->ReasonSpr.size(), 3u);
  std::set<std::string> texts;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(TY_FailPanel::kReasons[i]);
    mgr()->AgainLevel();
    RunFrames(1);
    mgr()->LoseLevel(TY_FailPanel::kReasons[i]);
    RunSeconds(1.2);  // a broken bottle or a blast shows the page a second later
    ASSERT_TRUE(Shown<TY_FailPanel>());
    EXPECT_EQ(fail->ReasonText->text, lm->GetTextByKey(TY_FailPanel::kReasonKeys[i]));
    EXPECT_NE(fail->ReasonText->text, TY_FailPanel::kReasonKeys[i]) << "the table has the reason";
    EXPECT_EQ(fail->ReasonImage->sprite, fail->ReasonSpr[i]);
    ASSERT_TRUE(fail->ReasonSpr[i]);
    texts.insert(fail->ReasonText->text);
    fail->Hide();
  }
  EXPECT_EQ(texts.size(), 3u) << "three different reasons";
  EXPECT_EQ(TY_FailPanel::ReasonIndex("anything else"), 0u);
  // Shown, then the language changes: the reason follows.
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  lm->SetLanguage(LanguageType::Fr);
  EXPECT_EQ(fail->ReasonText->text, lm->GetTextByKey(TY_FailPanel::kReasonKeys[2]));
}

TEST_F(PanelsTest, TheNextButtonAsksForARewardedAdOnPassTagLevels) {
  struct Case {
    int level, tag;
    bool rewarded;
  };
  const Case cases[] = {{5, 5, true}, {10, 5, true}, {4, 5, false}, {7, 0, false}, {7, 1, true}, {7, -1, true},
                        {10, -5, true}, {3, 2, false}};
  for (const Case& c : cases) EXPECT_EQ(TY_WinPanel::IsPassTagLevel(c.level, c.tag), c.rewarded) << c.level << " " << c.tag;
}

TEST_F(PanelsTest, TheInLevelCaptionIsTheLevelWordOfTheLanguageAndTheNumber) {
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::Fr);
  InLevel(0, 7);
  TY_LevelText* caption = KQ::ViewMgr::GetViewPage<TY_LevelText>();
  ASSERT_TRUE(caption->gameObject()->activeInHierarchy());
  EXPECT_EQ(caption->GetText(), "Niveau 7");
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::En);
  mgr()->NextLevel();
  EXPECT_EQ(caption->GetText(), "Level 8");
}

TEST_F(PanelsTest, TheSoundSwitchTurnsMusicAndEffectsTogether) {
  StartGame();
  auto* music = KQ::MusicUtil::Instance();
  music->SetEffectMusicSwitch(false);  // as stored by an earlier run
  Click("PauseBtn");
  auto* page = KQ::ViewMgr::GetViewPage<TY_PausePanel>();
  ASSERT_TRUE(page->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->Sound->isOn());   // shown as the effects setting, changing nothing
  EXPECT_TRUE(music->MusicInfo.IsBgMusic);
  Click("Sound");
  EXPECT_TRUE(music->MusicInfo.IsBgMusic);
  EXPECT_TRUE(music->MusicInfo.IsEffectMusic);
  Click("Sound");
  EXPECT_FALSE(music->MusicInfo.IsBgMusic);
  EXPECT_FALSE(music->MusicInfo.IsEffectMusic);
  RunFrames(1);
  EXPECT_FALSE(FindActive("Music")->GetComponent<engine::Toggle>()->isOn());  // the music switch follows
}

TEST_F(PanelsTest, ThePausePagesCloseAndHomeButtons) {
  InLevel();
  Click("PauseBtn");  // the in-level bar's
  ASSERT_TRUE(Shown<TY_PausePanel>());
  EXPECT_NE(mgr()->Level(), nullptr);  // the level goes on behind the page
  Click("TY_PausePanel/Panel/ResumeBtn");  // the page's own close button (the bar's restarts)
  EXPECT_FALSE(Shown<TY_PausePanel>());
  Click("PauseBtn");
  Click("HomeBtn");
  EXPECT_FALSE(Shown<TY_PausePanel>());
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
}

}  // namespace
