/*
 * Turns the Escape and R keys into the actions of whichever page is on top. Both handlers ask the
 * view manager for the top page and test its type, then call that page's own method, so a key and
 * the matching button share one path.
 */
#include "screens/panels/TY_KeyControls.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_WinPanel.h"
#include "screens/store/TY_StorePanel.h"

void TY_KeyControls::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Escape();
  if (engine::Input::GetKeyDown(engine::KeyCode::R)) Restart();
}

void TY_KeyControls::Escape() {
  KQ::ViewPage* top = KQ::ViewMgr::TopPage();
  // With no page on top there is nothing to close, and the level is not paused either.
  if (!top) return;
  if (auto* pause = dynamic_cast<TY_PausePanel*>(top)) return pause->Hide();
  if (auto* store = dynamic_cast<TY_StorePanel*>(top)) return store->Close();
  if (auto* win = dynamic_cast<TY_WinPanel*>(top)) return win->GoHome();
  if (auto* fail = dynamic_cast<TY_FailPanel*>(top)) return fail->GoHome();
  if (auto* world = dynamic_cast<TY_SelectWorldPanel*>(top)) {
    TY_SelectLevelPanel* grid = world->_selectLevelPanel.Get();
    // The grid lies over the world page without being a page of its own, so it is checked first;
    // one press closes the grid, the next the world page.
    if (grid && grid->gameObject()->activeInHierarchy()) return grid->Close();
    // Runs the button's own listeners, which show the home page and hide this one.
    if (world->CloseBtn) world->CloseBtn->onClick.Invoke();
    return;
  }
  // Only the level's own pages are shown: pause it.
  if (Game_Mgr::Instance()->Level()) KQ::ViewMgr::GetViewPage<TY_PauseReplay>()->Pause();
}

void TY_KeyControls::Restart() {
  if (!Game_Mgr::Instance()->Level()) return;
  KQ::ViewPage* top = KQ::ViewMgr::TopPage();
  if (auto* win = dynamic_cast<TY_WinPanel*>(top)) return win->Retry();
  if (auto* fail = dynamic_cast<TY_FailPanel*>(top)) return fail->Retry();
  // Does not return: the pause page is hidden first, then the restart below runs as it does with
  // no page on top.
  if (auto* pause = dynamic_cast<TY_PausePanel*>(top)) pause->Hide();
  KQ::ViewMgr::GetViewPage<TY_PauseReplay>()->Restart();
}

GLASSFALL_COMPONENT(TY_KeyControls)
