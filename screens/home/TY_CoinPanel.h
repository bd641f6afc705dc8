// TY_CoinPanel: the coin counter in a corner of the home, world and store
// pages. Shows the coins of the progress record and shows them again on every
// "CoinPanelRefreshUI" (a level won, a purchase, a coin reward). When the
// balance changes, the counter rolls its digits to it on an odometer laid
// over the text: at once when it is in view, else when it is shown again
// (from the balance shown last). CoinText holds the balance all the while
// and is shown again at rest.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/core/MessageCenter.h"

namespace engine {
class Text;
}
class JumpingNumberTextComponent;

class TY_CoinPanel : public engine::Behaviour {
 public:
  static constexpr const char* kRefreshMessage = "CoinPanelRefreshUI";

  engine::Handle<engine::Text> CoinText;

  // Shows the coin count read anew from the record; the entity is ignored.
  void RefreshUI(KQ::MessageEntity* entity);

  static void Reflect(engine::Fields<TY_CoinPanel>& f);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Roll(int from, int to);
  void EndRoll();

  bool _registered = false;
  bool _seen = false;  // the counter has been in view
  int _shown = 0;      // the balance it showed then
  engine::Handle<JumpingNumberTextComponent> _odometer;
};
