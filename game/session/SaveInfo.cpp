#include "game/session/SaveInfo.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/SessionLog.h"

namespace {

// A record is a few kilobytes; a stored text far larger is damage, not progress.
constexpr size_t kMaxRecordBytes = 8u << 20;

// The members of a damaged text that still read: for each member name, the
// first JSON value after "name": wherever it stands.
engine::Json SalvageMembers(const std::string& text, const engine::Json& shape) {
  engine::Json found = engine::Json::object();
  for (auto it = shape.begin(); it != shape.end(); ++it) {
    const std::string quoted = "\"" + it.key() + "\"";
    for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
      size_t i = text.find_first_not_of(" \t\r\n", at + quoted.size());
      if (i == std::string::npos || text[i] != ':') continue;
      engine::Json value;
      if (engine::TryParseJsonPrefix(std::string_view(text).substr(i + 1), value)) {
        found[it.key()] = std::move(value);
        break;
      }
    }
  }
  return found;
}

}  // namespace

void SaveInfo::Load() {
  _unreadable.clear();
  _backupPending.clear();
  _wasStored = engine::Prefs::HasKey(KeyInfo::SaveInfo_key);
  if (!_wasStored) {
    Init();
    return;
  }
  std::string text = engine::Prefs::GetString(KeyInfo::SaveInfo_key);
  Init();
  engine::Json json;
  std::string error = text.size() > kMaxRecordBytes ? "larger than " + std::to_string(kMaxRecordBytes) + " bytes" : "";
  bool whole = error.empty() && engine::TryParseJson(text, json, &error);
  if (whole && !json.is_object()) {
    whole = false;
    error = "not a JSON object";
  }
  if (!whole) {
    engine::Log::Warning("the stored progress record cannot be read (" + error +
                         "); every member that can still be read is recovered");
    json = text.size() > kMaxRecordBytes ? engine::Json::object() : SalvageMembers(text, ToJson());
  }
  _unreadable = FromJson(json);
  if (!whole) _unreadable.insert(_unreadable.begin(), "*");
  for (const auto& m : _unreadable)
    if (m != "*")
      engine::Log::Warning("the stored progress record's member \"" + m + "\" is unreadable; it keeps its first-start value");
  std::vector<std::string> adjusted = Sanitise();
  for (const auto& m : adjusted) engine::Log::Warning("the stored progress record's " + m);
  // What was not understood is kept before anything replaces it.
  if (!_unreadable.empty() || !adjusted.empty()) {
    _backupPending = text;
    KeepBackup();
  }
}

bool SaveInfo::KeepBackup() const {
  if (_backupPending.empty()) return true;
  std::string key = engine::Prefs::KeepBackup(KeyInfo::SaveInfo_key, _backupPending);
  if (key.empty()) return false;
  engine::Log::Warning("the stored progress record as it was is kept under \"" + key +
                       "\" (glassfall prefs backups, glassfall prefs restore KEY)");
  _backupPending.clear();
  return true;
}

void SaveInfo::Save() const {
  // A record that was not understood is never replaced before a copy of it is kept.
  if (!KeepBackup()) {
    engine::Log::Error("the progress record is not saved: its unreadable earlier text could not be kept first");
    return;
  }
  engine::Prefs::SetString(KeyInfo::SaveInfo_key, engine::DumpCompact(ToJson()));
  SessionLog::Emit("saved");
}
