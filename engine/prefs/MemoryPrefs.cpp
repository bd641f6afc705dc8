/*
 * Keeps preferences in a sorted map, so Keys needs no sorting step. An absent key reads as kind
 * None, and storing None removes the key.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

PrefsValue MemoryPrefs::Get(const std::string& key) {
  auto it = _values.find(key);
  return it == _values.end() ? PrefsValue{} : it->second;
}

void MemoryPrefs::Set(const std::string& key, const PrefsValue& value) {
  if (value.kind == Prefs::Kind::None) {
    _values.erase(key);
    return;
  }
  // Creates the entry when it is missing; the full assignment lets a key change its type.
  PrefsValue& v = _values[key];
  v = value;
  // Keep only the member of the stored type, as the file store does.
  if (v.kind == Prefs::Kind::Int) v.text.clear();
  if (v.kind == Prefs::Kind::String) v.number = 0;
}

void MemoryPrefs::Delete(const std::string& key) { _values.erase(key); }

void MemoryPrefs::DeleteAll() { _values.clear(); }

std::vector<std::string> MemoryPrefs::Keys() {
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& [k, v] : _values) keys.push_back(k);
  return keys;
}

}  // namespace engine
