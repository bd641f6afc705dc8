/*
 * Keeps a drop-down and the language manager in step, both ways. A pick goes to
 * LanguageManager::SetLanguage; the message sent on a change brings ShowCurrent back to the
 * control. Option positions double as language values, so the labels must stay in value order.
 */
#include "localisation/LanguageDropdown.h"

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageType.h"

namespace Velmaro::ToolUtil {

namespace {
// Carries the same object and name as the listener added in OnEnable but no callback; it is only
// the argument for removing that listener.
MessageCenter::DelMessageDelivery Handler(LanguageDropdown* d) {
  return MessageCenter::DelMessageDelivery(d, "LanguageDropdown.ShowCurrent", nullptr);
}
}  // namespace

void LanguageDropdown::Reflect(engine::Fields<LanguageDropdown>& f) { f("_setLanguageBtn", &LanguageDropdown::_setLanguageBtn); }

void LanguageDropdown::OnEnable() {
  if (_built) return;
  _built = true;
  if (!_setLanguageBtn) _setLanguageBtn = gameObject()->GetComponent<engine::Dropdown>();
  if (!_setLanguageBtn) {
    engine::Log::Warning("LanguageDropdown on '" + gameObject()->name + "': no drop-down control");
    return;
  }
  std::vector<std::string> labels;
  for (LanguageType t : language::All()) labels.emplace_back(language::DropdownLabel(t));
  _setLanguageBtn->ClearOptions();
  _setLanguageBtn->AddOptions(labels);
  _setLanguageBtn->SetValueWithoutNotify(language::ToInt(LanguageManager::Instance()->LanguageType()));
  _setLanguageBtn->onValueChanged.AddListener(
      [](int v) { LanguageManager::Instance()->SetLanguage(static_cast<::LanguageType>(v)); });
  // The callback holds a handle, tested before use, in place of a bare this.
  engine::Handle<LanguageDropdown> self = this;
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage,
                                MessageCenter::DelMessageDelivery(this, "LanguageDropdown.ShowCurrent", [self](MessageEntity* m) {
                                  if (self) self->ShowCurrent(m);
                                }));
}

void LanguageDropdown::OnDestroy() {
  if (_built) MessageCenter::RemoveMsgListener(LanguageManager::kChangedMessage, Handler(this));
}

void LanguageDropdown::ShowCurrent(MessageEntity*) {
  // A notifying set would run the listener from OnEnable, call SetLanguage and send this message
  // again.
  if (_setLanguageBtn) _setLanguageBtn->SetValueWithoutNotify(language::ToInt(LanguageManager::Instance()->LanguageType()));
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::LanguageDropdown, "Velmaro.ToolUtil.LanguageDropdown")
