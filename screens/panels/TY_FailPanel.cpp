#include "screens/panels/TY_FailPanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/Game_Mgr.h"

void TY_FailPanel::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (menuBtn) menuBtn->onClick.AddListener([this] { GoHome(); });
  if (retryBtn) retryBtn->onClick.AddListener([this] { Retry(); });
}

void TY_FailPanel::Show() {
  KQ::ViewPage::Show();
  KQ::MusicUtil::Instance()->PlayEffectMusic(kSound, false, false);
  if (LevelText) LevelText->text = Game_Mgr::Instance()->LevelCaption(LevelText.Get());
}

void TY_FailPanel::GoHome() {
  Hide();
  Game_Mgr::Instance()->ResumeHome();
  KQ::MusicUtil::Instance()->PlayEffectMusic(kSound, false, false);
}

void TY_FailPanel::Retry() {
  Hide();
  Game_Mgr::Instance()->AgainLevel();
}

void TY_FailPanel::Reflect(engine::Fields<TY_FailPanel>& f) {
  f("LevelText", &TY_FailPanel::LevelText)("menuBtn", &TY_FailPanel::menuBtn)("retryBtn", &TY_FailPanel::retryBtn);
}

GLASSFALL_COMPONENT(TY_FailPanel)
