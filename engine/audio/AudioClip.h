// AudioClip: a sound loaded from a WAV file under the content root, by
// resource path ("Audio/Pig Sound"). Its name is the file's name without
// extension; it may hold spaces and any letters ("花费金币").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  std::string name;
  int frequency = 0;     // sample frames per second
  int channels = 0;
  int64_t samples = 0;   // sample frames
  int bitsPerSample = 0;
  double length() const { return frequency > 0 ? static_cast<double>(samples) / frequency : 0; }

  // The WAV file as read, for a backend that decodes it itself.
  std::vector<uint8_t> fileBytes;

  // Parses a WAV file's bytes (PCM 8/16/24/32-bit or 32-bit float, also in
  // the extensible layout). Throws ContentError naming `where` when the bytes
  // are not a WAV file that can be played.
  static std::shared_ptr<AudioClip> FromWav(std::vector<uint8_t> bytes, const std::string& where);
};

}  // namespace engine
