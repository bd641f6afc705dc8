// The in-level and result pages.
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_WinPanel.h"

// Only forwards to the base page, so the coin text is left as it stands.
void TY_WinPanel::Show() { KQ::ViewPage::Show(); }

// Writes the string as given, without formatting it. A page that has no CoinText ignores the call.
void TY_WinPanel::SetCoinText(const std::string& coins) {
  if (CoinText) CoinText->text = coins;
}

void TY_WinPanel::Reflect(engine::Fields<TY_WinPanel>& f) { f("CoinText", &TY_WinPanel::CoinText); }

void TY_FailPanel::Show() {
  KQ::ViewPage::Show();
  KQ::MusicUtil::Instance()->PlayEffectMusic("LevelFail", false, false);
}

GLASSFALL_COMPONENT(TY_WinPanel)
GLASSFALL_COMPONENT(TY_FailPanel)
GLASSFALL_COMPONENT(TY_PauseReplay)
