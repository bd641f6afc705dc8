/*
 * Turns WAV files into AudioClip assets without decoding their samples. A loader registered during
 * static initialisation reads the whole file and hands its bytes to FromWav, which walks the RIFF
 * chunks, checks the format and works out rate, channels and length. The clip then keeps those
 * bytes for a backend to decode. A rejected file throws ContentError with the resource's path, so
 * the caller gets a filled clip or an exception, never null.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Built byte by byte, so little-endian fields read the same on any host and at any alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV clips load through Resources like any asset: Resources::Load<AudioClip>("Audio/Click").
const bool g_loaderRegistered = [] {
  Resources::RegisterLoader<AudioClip>({".wav"}, [](const std::string& path, const std::string& file) {
    // Read whole: a byte at a time through the stream was most of a start-up's instructions.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // Opened at its end, so tellg gives the size; -1 stands for a file that did not open.
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw ContentError(path + ".wav: cannot be read");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw ContentError(path + ".wav: cannot be read");
    auto clip = AudioClip::FromWav(std::move(bytes), path + ".wav");
    clip->name = std::filesystem::path(path).filename().string();
    return std::static_pointer_cast<Asset>(clip);
  });
  return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<uint8_t> bytes, const std::string& where) {
  // Always throws; the return type only lets the checks below be written as return statements.
  auto fail = [&](const std::string& what) -> std::shared_ptr<AudioClip> {
    throw ContentError(where + ": " + what);
  };
  const size_t size = bytes.size();
  const uint8_t* d = bytes.data();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");
  bool haveFormat = false, haveData = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t dataBytes = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = d + pos;
    // Held in 64 bits so that adding body and padding below cannot wrap, even where size_t has 32.
    uint64_t chunkSize = U32(chunk + 4);
    size_t body = pos + 8;
    uint64_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return fail("WAV format chunk is too short");
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      blockAlign = U16(d + body + 12);
      bits = U16(d + body + 14);
      if (format == kFormatExtensible) {
        if (chunkSize < 40 || available < 40) return fail("WAV extensible format chunk is too short");
        format = U16(d + body + 24);  // the sub-format GUID starts with the plain format code
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Writers that stream give a size larger than the file: take what is there.
      dataBytes = std::min<uint64_t>(chunkSize, available);
      haveData = true;
      // The walk may stop early only with both chunks known; data found before the format keeps it
      // going.
      if (haveFormat) break;
    }
    // A 5-byte chunk at 12 has its body at 20 and the next header at 26, not 25.
    uint64_t next = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    if (next > size) break;
    pos = static_cast<size_t>(next);
  }
  if (!haveFormat) return fail("WAV file has no format chunk");
  if (!haveData) return fail("WAV file has no data chunk");
  bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt)
    return fail("unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits); use PCM or float samples");
  if (channels == 0 || rate == 0) return fail("WAV file has no channels or no sample rate");
  // Channels and bits are nonzero by now, so a matching block size is too, and the division below
  // is defined.
  if (blockAlign != channels * ((bits + 7) / 8)) return fail("WAV block size does not match its channels and bits");
  auto clip = std::make_shared<AudioClip>();
  clip->frequency = static_cast<int>(rate);
  clip->channels = channels;
  clip->bitsPerSample = bits;
  // Whole frames only: 16-bit stereo has 4-byte blocks, so 10 data bytes give 2 frames.
  clip->samples = static_cast<int64_t>(dataBytes / blockAlign);
  clip->fileBytes = std::move(bytes);
  return clip;
}

}  // namespace engine
