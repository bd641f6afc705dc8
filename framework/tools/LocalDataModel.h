// LocalDataModel: typed values kept as JSON texts in the preferences store
// under the fixed keys of LocalDataKey. Any value the record writer stores
// (numbers, texts, lists, maps, records with a Describe) can be kept.
//
//   LocalDataModel::SetLocalDataByKey(LocalDataKey::Coin, 120);
//   int coins = LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin);
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/Record.h"
#include "engine/prefs/Prefs.h"
#include "framework/tools/LocalDataKey.h"

namespace Velmaro::ToolUtil {

class LocalDataModel {
 public:
  static constexpr const char* DataKey = "DataKey_Tambolin1235454";
  // Keys read while nothing was stored under them, in reading order, repeats included.
  inline static std::vector<LocalDataKey> LackKey;

  static std::string StoredKey(LocalDataKey key) { return std::string(DataKey) + LocalDataKeyName(key); }

  template <class T>
  static void SetLocalDataByKey(LocalDataKey key, const T& vaule) {
    const std::string json = engine::DumpCompact(engine::ValueToJson(vaule));
    engine::Log::Debug("JsonData Set: " + json);
    engine::Prefs::SetString(StoredKey(key), json);
  }

  // The stored value; the type's default value when nothing was stored (the
  // key is then noted in LackKey) or when the stored text is not a T (logged).
  // A stored record missing some members keeps their default values.
  template <class T>
  static T GetLocalDataByKey(LocalDataKey key) {
    const std::string text = engine::Prefs::GetString(StoredKey(key));
    T value{};
    if (text.empty()) {
      LackKey.push_back(key);
    } else if (engine::Json j; !engine::TryParseJson(text, j) || !engine::ValueFromJson(value, j)) {
      engine::Log::Warning("preferences key '" + StoredKey(key) + "' holds '" + text +
                           "', which is not a value of its type; its default is used");
      value = T{};
    }
    engine::Log::Debug("JsonData Get: " + engine::DumpCompact(engine::ValueToJson(value)));
    return value;
  }
};

}  // namespace Velmaro::ToolUtil
