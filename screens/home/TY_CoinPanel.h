// TY_CoinPanel: the coin counter in a corner of the home, world and store
// pages. Shows the coins of the progress record and shows them again on every
// "CoinPanelRefreshUI" (a level won, a purchase, a coin reward). A counter in
// view rolls its digits to the new balance on an odometer laid over the
// text; CoinText holds the balance all the while and is shown again at rest.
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
  int _shown = 0;  // the balance last shown
  engine::Handle<JumpingNumberTextComponent> _odometer;
};
