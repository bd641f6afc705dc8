// LocalMusicInfo: the player's sound settings (two volumes and the music,
// effects and vibration switches), stored as one compact JSON object under
// "ZoZ-MusicInfo", members in this order:
//   {"BGValue":1,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true}
#pragma once

#include <optional>
#include <string>

#include "engine/json/Record.h"

namespace framework {

struct LocalMusicInfo {
  float BGValue = 1;      // background volume, 0 to 1
  float EffectValue = 1;  // effect volume, 0 to 1
  bool IsBgMusic = true;
  bool IsEffectMusic = true;
  bool IsShake = true;

  static void Describe(engine::RecordFields<LocalMusicInfo>& r);

  // The stored text: volumes in the shortest form that reads back the same (1, 0.5).
  std::string ToJson() const;
  // Reads a stored text. A member that is missing (or not of its type) reads
  // as 0 or false, as it did when the settings were first written without
  // it; text that is not a JSON object reads as nothing.
  static std::optional<LocalMusicInfo> FromJson(const std::string& text);

  bool operator==(const LocalMusicInfo&) const = default;
};

}  // namespace framework
