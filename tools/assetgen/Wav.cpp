/*
 * Builds and parses WAV files in memory and moves them to and from disk. EncodeWav lays down a
 * fixed 44-byte header and then the samples through the little-endian Put helpers; DecodeWav walks
 * the chunks with the matching Get helpers and stops at the first data chunk. The Put and Get
 * helpers check no bounds, so their callers must know that the bytes are there.
 */
#include "tools/assetgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

namespace {

// Low byte first, as RIFF wants: 0x1234 is stored as 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The casts come before the shifts because a byte promotes to signed int, where a top byte of
  // 0x80 or more shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Samples& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kSampleRate);
  Put32(b, kSampleRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (double x : samples) {
    const double clamped = std::clamp(x, -1.0, 1.0);
    // 1.0 gives 32767 and -1.0 gives -32767, so -32768 is never written.
    const auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
    Put16(b, static_cast<std::uint16_t>(v));
  }
  return b;
}

bool DecodeWav(const std::vector<std::uint8_t>& b, WavData& out, std::string& error) {
  if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = Get32(b, at + 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) {
      error = "chunk runs past the end of the file";
      return false;
    }
    if (TagAt(b, at, "fmt ")) {
      if (size < 16 || Get16(b, body) != 1) {
        error = "format is not PCM";
        return false;
      }
      out.channels = Get16(b, body + 2);
      out.sampleRate = static_cast<int>(Get32(b, body + 4));
      out.bitsPerSample = Get16(b, body + 14);
      haveFormat = true;
    } else if (TagAt(b, at, "data")) {
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return false;
      }
      if (out.bitsPerSample != 16) {
        error = "samples are not 16-bit";
        return false;
      }
      out.samples.resize(size / 2);
      for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<std::int16_t>(Get16(b, body + 2 * i));
      return true;
    }
    // Chunks start on even offsets: a body of 5 bytes is followed by a pad byte that its size
    // field does not count.
    at = body + size + (size & 1);
  }
  error = "no data chunk";
  return false;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened looks the same as an empty one; DecodeWav then answers that it is
  // not a RIFF/WAVE file.
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
