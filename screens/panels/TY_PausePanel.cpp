/*
 * Wires the pause page's sound switch and its two buttons on the first enable. Resume only hides
 * the page, while GoHome also leaves the level and then asks for an interstitial.
 */
#include "screens/panels/TY_PausePanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/Game_Mgr.h"
#include "screens/ScreenAds.h"

void TY_PausePanel::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (engine::Toggle* sound = Sound.Get()) {
    // Set before the handler is attached, so showing the stored setting changes nothing.
    sound->SetIsOnWithoutNotify(KQ::MusicUtil::Instance()->MusicInfo.IsEffectMusic);
    // One switch sets both music and effects, though its starting state is read from the effects
    // setting alone.
    sound->onValueChanged.AddListener([](bool on) {
      KQ::MusicUtil* music = KQ::MusicUtil::Instance();
      music->SetBgMusicSwitch(on);
      music->SetEffectMusicSwitch(on);
    });
  }
  if (ResumeBtn) ResumeBtn->onClick.AddListener([this] { Hide(); });
  if (HomeBtn) HomeBtn->onClick.AddListener([this] { GoHome(); });
}

void TY_PausePanel::GoHome() {
  Hide();
  Game_Mgr::Instance()->ResumeHome();
  // Asked for last and without a callback, so the return home never waits for the ad.
  ScreenAds::ShowAdAnyway("GoHome", "GoHome");
}

void TY_PausePanel::Reflect(engine::Fields<TY_PausePanel>& f) {
  f("HomeBtn", &TY_PausePanel::HomeBtn)("ResumeBtn", &TY_PausePanel::ResumeBtn)("Sound", &TY_PausePanel::Sound);
}

GLASSFALL_COMPONENT(TY_PausePanel)
