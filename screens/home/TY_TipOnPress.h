// TY_TipOnPress: a press on its element shows a short tip, the text of a key
// of the text table. The lock over a locked world's card carries one, so a
// press there says why nothing opens.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/UIInterfaces.h"

class TY_TipOnPress : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  std::string Tip;

  TY_TipOnPress() { _wantsFrameCalls = false; }
  void OnPointerClick(engine::PointerEventData& e) override;

  static void Reflect(engine::Fields<TY_TipOnPress>& f);
};
