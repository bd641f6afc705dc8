/*
 * Ends an attempt through the shared session: flag, report, then the delayed page.
 */
#include "game/props/LevelLoss.h"

#include "framework/core/DelayTimerTool.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/panels/TY_FailPanel.h"

namespace props {

Game_Mgr* Session() { return Game_Mgr::Instance(); }

void LoseLevel(const char* reason) {
  Game_Mgr* session = Session();
  // IsFail doubles as the guard: a second loss adds neither report nor page.
  if (session->IsFail) return;
  session->IsFail = true;
  session->ReportFail(reason);
  KQ::DelayTimerTool::DelayTimer(
      kFailPageDelay, [] { KQ::ViewMgr::ShowViewPage<TY_FailPanel>(); }, 0);
}

}  // namespace props
