#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 1024;
// The music stream's voice: channels are numbered below kMaxChannels.
constexpr int kStreamVoice = kMaxChannels;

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
  EndStream();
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

bool MixerAudio::Streams(const AudioClip& clip) const {
  return clip.length() > kStreamAbove && !_chunks.contains(&clip);  // once decoded, the chunk is there to use
}

int MixerAudio::StartStream(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) {
  if (StreamBusy()) return -1;  // one stream only: a second long clip plays decoded beside it
  SDL_RWops* rw = SDL_RWFromConstMem(clip->fileBytes.data(), static_cast<int>(clip->fileBytes.size()));
  Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 0) : nullptr;
  // Volume first: the stream's first samples are mixed at it.
  if (music) Mix_VolumeMusic(MixerVolume(gain));
  if (music && Mix_PlayMusic(music, loop ? -1 : 1) == 0) {
    _stream = {clip, rw, music, std::nullopt};
    return kStreamVoice;
  }
  // ChunkFor remembers the clip, decoded or not, so this is said once.
  Log::Warning("audio: cannot stream clip '" + clip->name + "': " + Mix_GetError() + "; decoding it whole");
  if (music) Mix_FreeMusic(music);
  if (rw) SDL_RWclose(rw);
  return -1;
}

bool MixerAudio::StreamBusy() {
  if (!_stream.music) return false;
  // EndAfter's deadline: the stream stops at the first look past it (AudioSystem looks every frame).
  bool due = _stream.endsAt && std::chrono::steady_clock::now() >= *_stream.endsAt;
  if (!due && Mix_PlayingMusic()) return true;
  EndStream();
  return false;
}

void MixerAudio::EndStream() {
  if (!_stream.music) return;
  Mix_HaltMusic();
  Mix_FreeMusic(_stream.music);
  SDL_RWclose(_stream.bytes);
  _stream = {};
}

int MixerAudio::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) {
  if (Streams(*clip)) {
    int voice = StartStream(clip, loop, gain);
    if (voice >= 0) return voice;
  }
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

void MixerAudio::SetGain(int voice, float gain) {
  if (voice == kStreamVoice)
    Mix_VolumeMusic(MixerVolume(gain));
  else
    Mix_Volume(voice, MixerVolume(gain));
}

void MixerAudio::EndAfter(int voice, double seconds) {
  if (voice == kStreamVoice) {
    if (_stream.music)
      _stream.endsAt = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, seconds)));
    return;
  }
  Mix_ExpireChannel(voice, std::max(1, static_cast<int>(std::lround(seconds * 1000))));
}

void MixerAudio::Stop(int voice) {
  if (voice == kStreamVoice)
    EndStream();
  else
    Mix_HaltChannel(voice);
}

bool MixerAudio::Finished(int voice) { return voice == kStreamVoice ? !StreamBusy() : Mix_Playing(voice) == 0; }

}  // namespace engine
