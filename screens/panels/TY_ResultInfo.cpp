/*
 * Fills in a result page from the session manager's level and star count whenever it is enabled,
 * so both must be set before the page is shown.
 */
#include "screens/panels/TY_ResultInfo.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/session/Game_Mgr.h"
#include "localisation/LanguageManager.h"

void TY_ResultInfo::OnEnable() {
  Game_Mgr* mgr = Game_Mgr::Instance();
  if (engine::Text* text = LevelText.Get())
    text->text = Velmaro::ToolUtil::LanguageManager::Instance()->GetTextByKey("Level", text) + " " + mgr->GetLevel();
  // Writes both states, so stars left over from an earlier attempt go out: with Star at 2, stars 0
  // and 1 show and star 2 is hidden.
  for (size_t i = 0; i < Stars.size(); ++i)
    if (engine::GameObject* star = Stars[i].Get()) star->SetActive(static_cast<int>(i) < mgr->Star);
}

void TY_ResultInfo::Reflect(engine::Fields<TY_ResultInfo>& f) {
  f("LevelText", &TY_ResultInfo::LevelText)("Stars", &TY_ResultInfo::Stars);
}

GLASSFALL_COMPONENT(TY_ResultInfo)
