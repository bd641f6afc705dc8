// LanguageDropdown: the language drop-down. On its first enable it offers
// every language (in value order, by its drop-down label), shows the current
// one, and chooses the one the player picks; it keeps showing the current
// language when the choice is changed elsewhere (the home page's button).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/core/MessageCenter.h"

namespace engine {
class Dropdown;
}

namespace Velmaro::ToolUtil {

class LanguageDropdown : public engine::Behaviour {
 public:
  // The drop-down control (the one on this object when not set).
  engine::Handle<engine::Dropdown> _setLanguageBtn;

  LanguageDropdown() { _wantsFrameCalls = false; }
  static void Reflect(engine::Fields<LanguageDropdown>& f);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ShowCurrent(MessageEntity* entity);
  bool _built = false;
};

}  // namespace Velmaro::ToolUtil
