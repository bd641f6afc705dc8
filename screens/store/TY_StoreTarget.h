// TY_StoreTarget: one item of the store: the look's picture and, by what the
// player has of it, the price to buy it, the button to choose it, or the mark
// of the chosen look.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class TY_StoreTarget : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> Icon;
  engine::Handle<engine::Button> Btn;  // buy
  engine::Handle<engine::Text> BtnText;  // the price
  engine::Handle<engine::Button> SELECT;  // choose
  engine::Handle<engine::GameObject> SELECTED;

  TY_StoreTarget() { _wantsFrameCalls = false; }
  // An owned look offers its choose button (or shows the chosen mark when it
  // is the chosen one) instead of its price: it cannot be bought twice.
  void ShowState(bool owned, bool chosen);

  static void Reflect(engine::Fields<TY_StoreTarget>& f);
};
