#include "screens/panels/TY_EscapeHome.h"

#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/panels/TY_WinPanel.h"

void TY_EscapeHome::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // The pop-ups over the level go with it; the world page is not under them.
  KQ::ViewMgr::HideViewPage<TY_PausePanel>();
  KQ::ViewMgr::HideViewPage<TY_WinPanel>();
  KQ::ViewMgr::HideViewPage<TY_FailPanel>();
  Game_Mgr::Instance()->ResumeHome();
}

GLASSFALL_COMPONENT(TY_EscapeHome)
