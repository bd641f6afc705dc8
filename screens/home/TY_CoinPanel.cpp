/*
 * Keeps a text equal to the coin balance and plays a digit roll over it when the balance changes.
 * RefreshUI runs on each enable and on each refresh message; it writes the text first and calls
 * Roll only when the panel is in view. Roll hides the text behind the odometer, and EndRoll swaps
 * them back once the digits are at rest. The listener stays registered while the panel is hidden,
 * so the text keeps up even then.
 */
#include "screens/home/TY_CoinPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/session/Game_Mgr.h"
#include "widgets/JumpingNumberTextComponent.h"

namespace {
KQ::MessageCenter::DelMessageDelivery Handler(TY_CoinPanel* panel) {
  return KQ::MessageCenter::DelMessageDelivery(panel, &TY_CoinPanel::RefreshUI);
}
}  // namespace

void TY_CoinPanel::OnEnable() {
  // Clears away a finished roll that was still on screen when the panel was hidden, before
  // RefreshUI may start a new one.
  EndRoll();
  if (!_registered) KQ::MessageCenter::AddMsgListener(kRefreshMessage, Handler(this));
  _registered = true;
  RefreshUI(nullptr);
}

void TY_CoinPanel::OnDestroy() {
  if (_registered) KQ::MessageCenter::RemoveMsgListener(kRefreshMessage, Handler(this));
  _registered = false;
}

void TY_CoinPanel::RefreshUI(KQ::MessageEntity*) {
  engine::Text* text = CoinText.Get();
  if (!text) return;
  const int coins = Game_Mgr::Instance()->Info->Coin;
  text->text = std::to_string(coins);
  // A counter out of view rolls when it is shown again, from the balance the
  // player last saw on it; its first showing takes the balance as it is.
  if (!isActiveAndEnabled()) return;
  // With 95 last seen and 120 now, the roll runs from 95 to 120; an unchanged balance starts none.
  if (_seen && coins != _shown) Roll(_shown, coins);
  _shown = coins;
  _seen = true;
}

void TY_CoinPanel::Roll(int from, int to) {
  // The wider of the two numbers sets the digit count, so 95 to 120 needs three slots. An odometer
  // with another count is destroyed and built anew.
  const int slots = static_cast<int>(std::max(std::to_string(from).size(), std::to_string(to).size()));
  if (!_odometer || static_cast<int>(_odometer->_numbers.size()) != slots) {
    if (_odometer) engine::Destroy(_odometer->gameObject());
    _odometer = JumpingNumberTextComponent::CreateOver(CoinText.Get(), slots);
    _odometer->_blankLeadingZeros = true;
    // Shown until the last digit has slid into place.
    engine::Handle<TY_CoinPanel> self = this;
    const float lastSlide = _odometer->_rollingDuration;
    // The handle is tested again in both callbacks, as the panel may be destroyed before either
    // one runs.
    _odometer->OnComplete = [self, lastSlide] {
      if (self)
        self->Invoke(lastSlide, [self] {
          if (self) self->EndRoll();
        });
    };
  }
  CoinText->SetEnabled(false);
  _odometer->gameObject()->SetActive(true);
  _odometer->Change(from, to);
}

void TY_CoinPanel::EndRoll() {
  // A roll still jumping is left alone, so a delayed call from an earlier roll can't cut a newer
  // one short.
  if (_odometer && !_odometer->isJumping()) _odometer->gameObject()->SetActive(false);
  if (engine::Text* text = CoinText.Get(); text && !(_odometer && _odometer->isJumping())) text->SetEnabled(true);
}

void TY_CoinPanel::Reflect(engine::Fields<TY_CoinPanel>& f) { f("CoinText", &TY_CoinPanel::CoinText); }

GLASSFALL_COMPONENT(TY_CoinPanel)
