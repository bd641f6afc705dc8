/*
 * Shows why an attempt was lost and leads on to home or a retry. Show reads the level caption and
 * the fail reason from the game manager, so the session must have set the reason before the page
 * is shown. ReasonIndex turns the reason into one index, which then selects both the text key and
 * the picture. Both buttons hide the page before they call the game manager.
 */
#include "screens/panels/TY_FailPanel.h"

#include <iterator>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/Game_Mgr.h"
#include "localisation/LanguageManager.h"

void TY_FailPanel::OnEnable() {
  // The page is enabled again at later showings; without this guard one press would run GoHome or
  // Retry several times.
  if (_wired) return;
  _wired = true;
  if (menuBtn) menuBtn->onClick.AddListener([this] { GoHome(); });
  if (retryBtn) retryBtn->onClick.AddListener([this] { Retry(); });
}

void TY_FailPanel::Show() {
  KQ::ViewPage::Show();
  KQ::MusicUtil::Instance()->PlayEffectMusic(kSound, false, false);
  if (LevelText) LevelText->text = Game_Mgr::Instance()->LevelCaption(LevelText.Get());
  ShowReason(Game_Mgr::Instance()->FailReason());
}

size_t TY_FailPanel::ReasonIndex(const std::string& reason) {
  // One index serves all three lists, so their order must match: "timer" gives 2, which selects
  // "FailTimer" and ReasonSpr[2].
  for (size_t i = 0; i < std::size(kReasons); ++i)
    if (reason == kReasons[i]) return i;
  return 0;
}

void TY_FailPanel::ShowReason(const std::string& reason) {
  const size_t i = ReasonIndex(reason);
  if (engine::Text* text = ReasonText.Get()) {
    // Named after its key from now on (the template leaves it unmarked, as code
    // writes it), so a language change while the page is up re-localises it.
    text->gameObject()->name = std::string("Reason-") + kReasonKeys[i];
    text->text = Velmaro::ToolUtil::LanguageManager::Instance()->GetTextByKey(kReasonKeys[i], text);
  }
  // With fewer pictures than reasons, the image keeps the sprite it had.
  if (engine::Image* image = ReasonImage.Get(); image && i < ReasonSpr.size()) image->sprite = ReasonSpr[i];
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
  f("LevelText", &TY_FailPanel::LevelText)("menuBtn", &TY_FailPanel::menuBtn)("retryBtn", &TY_FailPanel::retryBtn)(
      "ReasonText", &TY_FailPanel::ReasonText)("ReasonImage", &TY_FailPanel::ReasonImage)("ReasonSpr",
                                                                                        &TY_FailPanel::ReasonSpr);
}

GLASSFALL_COMPONENT(TY_FailPanel)
