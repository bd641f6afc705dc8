#include "screens/home/TY_CoinPanel.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/session/Game_Mgr.h"

namespace {
KQ::MessageCenter::DelMessageDelivery Handler(TY_CoinPanel* panel) {
  return KQ::MessageCenter::DelMessageDelivery(panel, &TY_CoinPanel::RefreshUI);
}
}  // namespace

void TY_CoinPanel::OnEnable() {
  if (_registered) return;
  RefreshUI(nullptr);
  KQ::MessageCenter::AddMsgListener(kRefreshMessage, Handler(this));
  _registered = true;
}

void TY_CoinPanel::OnDestroy() {
  if (_registered) KQ::MessageCenter::RemoveMsgListener(kRefreshMessage, Handler(this));
  _registered = false;
}

void TY_CoinPanel::RefreshUI(KQ::MessageEntity*) {
  if (engine::Text* text = CoinText.Get()) text->text = std::to_string(Game_Mgr::Instance()->Info->Coin);
}

void TY_CoinPanel::Reflect(engine::Fields<TY_CoinPanel>& f) { f("CoinText", &TY_CoinPanel::CoinText); }

GLASSFALL_COMPONENT(TY_CoinPanel)
