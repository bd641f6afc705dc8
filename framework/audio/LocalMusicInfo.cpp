#include "framework/audio/LocalMusicInfo.h"

#include <cmath>

namespace framework {

void LocalMusicInfo::Describe(engine::RecordFields<LocalMusicInfo>& r) {
  r("BGValue", &LocalMusicInfo::BGValue)("EffectValue", &LocalMusicInfo::EffectValue)(
      "IsBgMusic", &LocalMusicInfo::IsBgMusic)("IsEffectMusic", &LocalMusicInfo::IsEffectMusic)(
      "IsShake", &LocalMusicInfo::IsShake);
}

std::string LocalMusicInfo::ToJson() const {
  LocalMusicInfo out = *this;
  // JSON has no NaN or infinity: a volume that is not a number is stored as silence.
  for (float* v : {&out.BGValue, &out.EffectValue})
    if (!std::isfinite(*v)) *v = 0;
  return engine::WriteRecord(out);
}

std::optional<LocalMusicInfo> LocalMusicInfo::FromJson(const std::string& text) {
  LocalMusicInfo info{0, 0, false, false, false};
  engine::RecordRead read = engine::ReadRecord(info, text);
  if (!read.parsed) return std::nullopt;
  return info;
}

}  // namespace framework
