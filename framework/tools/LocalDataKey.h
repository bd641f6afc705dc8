// LocalDataKey: the fixed keys of LocalDataModel. A value is stored under
// "DataKey_Tambolin1235454" followed by the member's name
// ("DataKey_Tambolin1235454Coin").
#pragma once

#include <array>
#include <cstdint>

namespace Velmaro::ToolUtil {

enum class LocalDataKey : int32_t {
  Coin = 0,
  AttackLv = 1,
  AttackSpeedLv = 2,
  AttackAddLv = 3,
  MaxMapLv = 4,
  LocalMusicInfo = 5,
  DailyDay = 6,
  Today = 7,
};

inline constexpr std::array<const char*, 8> kLocalDataKeyNames = {
    "Coin", "AttackLv", "AttackSpeedLv", "AttackAddLv", "MaxMapLv", "LocalMusicInfo", "DailyDay", "Today"};

// The member's name ("Coin"); "?" for a value outside the list.
constexpr const char* LocalDataKeyName(LocalDataKey key) {
  const auto i = static_cast<size_t>(key);
  return i < kLocalDataKeyNames.size() ? kLocalDataKeyNames[i] : "?";
}

}  // namespace Velmaro::ToolUtil
