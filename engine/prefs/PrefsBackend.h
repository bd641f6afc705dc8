// Where the preferences store keeps its values: a key holds one value of one
// type, and setting it replaces both. Backends throw PrefsError when the
// storage fails; Prefs turns that into a logged, reported failure.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {

struct PrefsValue {
  Prefs::Kind kind = Prefs::Kind::None;  // None: the key is absent
  int number = 0;                        // when kind is Int
  std::string text;                      // when kind is String

  static PrefsValue Int(int n) { return {Prefs::Kind::Int, n, {}}; }
  static PrefsValue String(std::string s) { return {Prefs::Kind::String, 0, std::move(s)}; }
  friend bool operator==(const PrefsValue&, const PrefsValue&) = default;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  virtual PrefsValue Get(const std::string& key) = 0;
  // Replaces the key's value and type; committed when it returns.
  virtual void Set(const std::string& key, const PrefsValue& value) = 0;
  virtual void Delete(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every committed change durable (survives a power cut).
  virtual void Save() = 0;
  // Every key, sorted bytewise.
  virtual std::vector<std::string> Keys() = 0;
};

}  // namespace engine
