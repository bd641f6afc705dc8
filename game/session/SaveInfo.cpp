#include "game/session/SaveInfo.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/SessionLog.h"

void SaveInfo::Load() {
  _unreadable.clear();
  _wasStored = engine::Prefs::HasKey(KeyInfo::SaveInfo_key);
  if (!_wasStored) {
    Init();
    return;
  }
  std::string text = engine::Prefs::GetString(KeyInfo::SaveInfo_key);
  engine::Json json = engine::Json::parse(text, nullptr, false);
  // A record that cannot be read at all starts from its first-start values;
  // the next Save() replaces the damaged text.
  Init();
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Warning(std::string("the stored progress record is not a JSON object; starting from first-start values"));
    _unreadable.push_back("*");
    return;
  }
  _unreadable = FromJson(json);
  for (const auto& m : _unreadable)
    engine::Log::Warning("the stored progress record's member \"" + m + "\" is unreadable; it keeps its first-start value");
}

void SaveInfo::Save() const {
  engine::Prefs::SetString(KeyInfo::SaveInfo_key, engine::DumpCompact(ToJson()));
  SessionLog::Emit("saved");
}
