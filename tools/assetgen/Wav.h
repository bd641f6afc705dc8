// 16-bit PCM WAV files: the encoder the generator writes with, and a strict
// reader the tests check the committed clips with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Synth.h"

namespace assetgen {

// Mono 16-bit PCM at kSampleRate; samples are clamped to [-1, 1] and rounded.
std::vector<std::uint8_t> EncodeWav(const Samples& samples);

struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;  // interleaved when channels > 1
};
// Parses a PCM WAV; on failure returns false and says why in `error`.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, WavData& out, std::string& error);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// Writes the whole file or throws std::runtime_error naming it.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assetgen
