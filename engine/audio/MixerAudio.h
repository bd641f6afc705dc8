// The SDL_mixer backend: each playing source is one mixer channel; clips are
// decoded to the device's format on their first play and kept.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public AudioBackend {
 public:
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

  struct Decoded {
    std::shared_ptr<AudioClip> clip;  // held so the key's address is never reused
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Decoded> _chunks;
  int _channels = 0;
};

}  // namespace engine
