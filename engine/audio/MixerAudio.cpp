#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 1024;

// ALSA's library prints its own lines to stderr when it finds no sound card,
// before SDL reports the failure we turn into our one line. SDL loads the library
// at run time, so we reach it the same way: quiet while the device opens, then
// ALSA's own reporting again. Nothing happens where the library is absent.
class QuietAlsa {
 public:
  QuietAlsa() {
    _lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (_lib) _set = reinterpret_cast<SetHandler>(dlsym(_lib, "snd_lib_error_set_handler"));
    if (_set) _set(&Silent);
  }
  ~QuietAlsa() {
    if (_set) _set(nullptr);  // null: ALSA's default handler
    if (_lib) dlclose(_lib);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Silent(const char*, int, const char*, int, const char*, ...) {}
  void* _lib = nullptr;
  SetHandler _set = nullptr;
};

int MixerVolume(float gain) {
  float g = std::fmin(std::fmax(gain, 0.0f), 1.0f);
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string& error) {
  QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  audio->_channels = Mix_AllocateChannels(kInitialChannels);
  return audio;
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  for (auto& [key, decoded] : _chunks)
    if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = _chunks.find(clip.get());
  if (it != _chunks.end()) return it->second.chunk;
  SDL_RWops* rw = SDL_RWFromConstMem(clip->fileBytes.data(), static_cast<int>(clip->fileBytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) Log::Warning("audio: cannot decode clip '" + clip->name + "': " + Mix_GetError());
  _chunks[clip.get()] = {clip, chunk};  // a failure is remembered too: logged once
  return chunk;
}

int MixerAudio::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // Every channel busy: as many sounds as the game plays at once deserve a channel each.
  while (channel < 0 && _channels < kMaxChannels) {
    _channels = Mix_AllocateChannels(_channels * 2);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel >= 0) Mix_Volume(channel, MixerVolume(gain));
  return channel;
}

void MixerAudio::SetGain(int voice, float gain) { Mix_Volume(voice, MixerVolume(gain)); }

void MixerAudio::EndAfter(int voice, double seconds) {
  Mix_ExpireChannel(voice, std::max(1, static_cast<int>(std::lround(seconds * 1000))));
}

void MixerAudio::Stop(int voice) { Mix_HaltChannel(voice); }

bool MixerAudio::Finished(int voice) { return Mix_Playing(voice) == 0; }

}  // namespace engine
