// The SDL_mixer backend. Short clips are decoded whole to the device's format
// on their first play and kept; each playing one is a mixer channel. Clips
// longer than kStreamAbove (the background music) play through the mixer's one
// music stream instead: it reads the clip's WAV bytes and decodes them a little
// at a time as they play, so they are never held decoded. A long clip that
// starts while the stream is taken, or that the stream cannot open, is decoded
// and played on a channel like a short one, and stays decoded from then on.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudio : public AudioBackend {
 public:
  // Clips longer than this (seconds) are streamed rather than decoded whole.
  static constexpr double kStreamAbove = 10.0;

  // Opens the sound device; null (and why in error) when there is none.
  static std::unique_ptr<MixerAudio> Open(std::string& error);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  const char* Name() const override { return "SDL_mixer"; }
  bool Audible() const override { return true; }
  int Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) override;
  void SetGain(int voice, float gain) override;
  void EndAfter(int voice, double seconds) override;
  void Stop(int voice) override;
  bool Finished(int voice) override;

 private:
  MixerAudio() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  bool Streams(const AudioClip& clip) const;
  // The stream's voice, or -1 when the clip is to be decoded instead.
  int StartStream(const std::shared_ptr<AudioClip>& clip, bool loop, float gain);
  // True while the stream plays a clip; frees it once that clip has ended.
  bool StreamBusy();
  void EndStream();

  struct Decoded {
    std::shared_ptr<AudioClip> clip;  // held so the key's address is never reused
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Decoded> _chunks;
  int _channels = 0;

  struct Stream {
    std::shared_ptr<AudioClip> clip;  // its bytes are what the music reads, so they outlive it
    SDL_RWops* bytes = nullptr;  // ours to close: the mixer leaves it open on some failures
    Mix_Music* music = nullptr;
    std::optional<std::chrono::steady_clock::time_point> endsAt;  // set by EndAfter
  };
  Stream _stream;
};

}  // namespace engine
