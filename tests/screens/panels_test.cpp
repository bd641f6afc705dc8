// The in-level and result pages as templates: their buttons move the session
// on, Escape leaves a level, and the settings switches follow the audio settings.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/TY_LevelText.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_SessionButton.h"
#include "screens/panels/TY_SettingToggle.h"
#include "screens/panels/TY_WinPanel.h"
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

TEST_F(PanelsTest, EscapeInALevelGoesBackToTheWorldPage) {
  InLevel();
  ASSERT_TRUE(Shown<TY_PauseReplay>());
  KQ::ViewMgr::ShowViewPage<TY_PausePanel>();
  PressKey(engine::KeyCode::Escape);
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
  EXPECT_FALSE(Shown<TY_PauseReplay>());
  EXPECT_FALSE(Shown<TY_PausePanel>());
}

TEST_F(PanelsTest, EscapeOnTheHomePagesDoesNothing) {
  StartGame();
  PressKey(engine::KeyCode::Escape);
  EXPECT_TRUE(Shown<TY_StartPanel>());
  EXPECT_FALSE(Shown<TY_SelectWorldPanel>());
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

TEST_F(PanelsTest, TheWinPageShowsTheLevelAndTheStarsEarned) {
  InLevel(0, 2);
  for (int stars : {0, 2, 3}) {
    SCOPED_TRACE(stars);
    mgr()->Star = stars;
    auto* win = KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    engine::GameObject* root = win->gameObject();
    EXPECT_EQ(TextOf(root, "LevelText"), "Level 2");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(FindBelow(root, "Star_" + std::to_string(i))->activeSelf(), i <= stars) << i;
    win->Hide();
  }
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::De);
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  EXPECT_EQ(TextOf(KQ::ViewMgr::GetViewPage<TY_FailPanel>()->gameObject(), "LevelText"), "Level 2");
  Velmaro::ToolUtil::LanguageManager::Instance()->SetLanguage(LanguageType::Fr);
  KQ::ViewMgr::GetViewPage<TY_FailPanel>()->Hide();
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  EXPECT_EQ(TextOf(KQ::ViewMgr::GetViewPage<TY_FailPanel>()->gameObject(), "LevelText"), "Niveau 2");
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
  Click("ResumeBtn");  // the page's own close button
  EXPECT_FALSE(Shown<TY_PausePanel>());
  Click("PauseBtn");
  Click("HomeBtn");
  EXPECT_FALSE(Shown<TY_PausePanel>());
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
}

}  // namespace
