/*
 * Wires the home page's buttons to the other pages and to the language switch. The handlers are
 * attached on the first enable only, since a second set would open pages twice and skip a language
 * per press. Play shows the world page and then hides this one, while the pause and store pages
 * open with this page left up.
 */
#include "screens/home/TY_StartPanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "framework/views/ViewMgr.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/store/TY_StorePanel.h"
#include "widgets/TipsView.h"

LanguageType TY_StartPanel::NextLanguage(LanguageType current) {
  // The cycle runs En .. Kr (value 17, three short of the member count): Key
  // shows raw keys, and Br and MX are regional variants chosen only by the device.
  const int last = language::kCount - 3;
  int next = language::ToInt(current) + 1;
  // Kr is 17, so the next value, 18, is past the last and becomes En; a current value above 17
  // ends there too.
  if (next > last) next = language::ToInt(LanguageType::En);
  return static_cast<LanguageType>(next);
}

void TY_StartPanel::SwitchLanguage() {
  auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
  lm->SetLanguage(NextLanguage(lm->LanguageType()));
  // The name is read after the switch, so the tip names the new language and not the one just
  // left.
  Velmaro::ToolUtil::TipsView::Instance()->OpenTipsView(lm->GetNameByKey());
}

void TY_StartPanel::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (PlayBtn)
    PlayBtn->onClick.AddListener([this] {
      KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
      Hide();
    });
  if (PauseBtn) PauseBtn->onClick.AddListener([] { KQ::ViewMgr::ShowViewPage<TY_PausePanel>(); });
  if (StoreBtn) StoreBtn->onClick.AddListener([] { KQ::ViewMgr::ShowViewPage<TY_StorePanel>(); });
  if (LanguageBtn) LanguageBtn->onClick.AddListener([this] { SwitchLanguage(); });
}

void TY_StartPanel::Reflect(engine::Fields<TY_StartPanel>& f) {
  f("PlayBtn", &TY_StartPanel::PlayBtn)("PauseBtn", &TY_StartPanel::PauseBtn)("StoreBtn", &TY_StartPanel::StoreBtn)(
      "LanguageBtn", &TY_StartPanel::LanguageBtn);
}

GLASSFALL_COMPONENT(TY_StartPanel)
