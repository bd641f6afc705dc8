// The in-memory preferences backend: what tests and throwaway runs use.
#pragma once

#include <map>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class MemoryPrefs : public PrefsBackend {
 public:
  PrefsValue Get(const std::string& key) override;
  void Set(const std::string& key, const PrefsValue& value) override;
  void Delete(const std::string& key) override;
  void DeleteAll() override;
  void Save() override {}
  std::vector<std::string> Keys() override;

 private:
  std::map<std::string, PrefsValue> _values;
};

}  // namespace engine
