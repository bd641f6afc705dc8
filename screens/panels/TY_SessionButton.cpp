/*
 * Turns a press of the Button on the same object into the one session step chosen by Action. The
 * listener is added once, on the first enable, and Run reads Action and Page only at the press, so
 * later changes to them still count.
 */
#include "screens/panels/TY_SessionButton.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/views/PoolBase.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/panels/TY_PausePanel.h"

void TY_SessionButton::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([this] { Run(); });
}

void TY_SessionButton::Run() {
  // Hidden before the session acts, so that a step which shows this same page again is not undone.
  if (KQ::ViewPage* page = Page.Get()) page->Hide();
  Game_Mgr* mgr = Game_Mgr::Instance();
  switch (Action) {
    case SessionAction::NextLevel: mgr->NextLevel(); break;
    case SessionAction::AgainLevel: mgr->AgainLevel(); break;
    case SessionAction::ResumeHome: mgr->ResumeHome(); break;
    case SessionAction::Pause: KQ::ViewMgr::ShowViewPage<TY_PausePanel>(); break;
  }
}

void TY_SessionButton::Reflect(engine::Fields<TY_SessionButton>& f) {
  f("Action", &TY_SessionButton::Action)("Page", &TY_SessionButton::Page);
}

GLASSFALL_COMPONENT(TY_SessionButton)
