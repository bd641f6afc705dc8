/*
 * Wires the bar's three buttons once and passes each press on to the page manager, the session
 * manager or the ad layer. A skip runs in two halves: the request is made here, and the level
 * changes only in the callback for a paid-out ad, which looks the session up afresh because it may
 * have changed meanwhile.
 */
#include "screens/panels/TY_PauseReplay.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/ScreenAds.h"
#include "screens/panels/TY_PausePanel.h"

void TY_PauseReplay::OnEnable() {
  // The bar is enabled again and again, and listeners add up: a second wiring would make one press
  // act twice.
  if (_wired) return;
  _wired = true;
  if (PauseBtn) PauseBtn->onClick.AddListener([this] { Pause(); });
  if (ResumeBtn) ResumeBtn->onClick.AddListener([this] { Restart(); });
  if (SkipBtn) SkipBtn->onClick.AddListener([this] { Skip(); });
}

void TY_PauseReplay::Pause() { KQ::ViewMgr::ShowViewPage<TY_PausePanel>(); }

void TY_PauseReplay::Restart() {
  ScreenAds::ShowAdAnyway("RestartGame", "RestartGame");
  Game_Mgr::Instance()->AgainLevel();
}

void TY_PauseReplay::Skip() {
  ScreenAds::ShowRewardAd("TY_PauseReplay", "SkipBtn", [] { Skipped(); }, ScreenAds::Tip(ScreenAds::kSkippedTip),
                          ScreenAds::Tip(ScreenAds::kNoAdTip));
}

void TY_PauseReplay::Skipped() {
  if (!Game_Mgr::exists()) return;
  Game_Mgr* mgr = Game_Mgr::Instance();
  // An ad that ends after the player went home skips nothing: there is no level to skip.
  if (!mgr->Level() || !mgr->Info) return;
  const int world = mgr->GetWorldIndex();
  // Raised and saved before NextLevel runs, so the record already counts the skip by then: a
  // stored 7 becomes 8.
  mgr->Info->SetLevels(world, mgr->Info->GetLevels(world) + 1);
  mgr->Info->Save();
  mgr->NextLevel();
}

void TY_PauseReplay::Reflect(engine::Fields<TY_PauseReplay>& f) {
  f("PauseBtn", &TY_PauseReplay::PauseBtn)("ResumeBtn", &TY_PauseReplay::ResumeBtn)("SkipBtn", &TY_PauseReplay::SkipBtn);
}

GLASSFALL_COMPONENT(TY_PauseReplay)
