#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RecentHistory.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

AudioBackendKind g_chosen = AudioBackendKind::Simulated;

// No sound at all: AudioSystem keeps every position on game time by itself.
class SimulatedAudio : public AudioBackend {
 public:
  const char* Name() const override { return "simulated"; }
  bool Audible() const override { return false; }
  int Start(const std::shared_ptr<AudioClip>&, bool, float) override { return -1; }
  void SetGain(int, float) override {}
  void EndAfter(int, double) override {}
  void Stop(int) override {}
  bool Finished(int) override { return false; }
};

// The play record keeps the most recent plays: a long session must not grow it forever.
constexpr size_t kPlayedLimit = 1024;

// A clip ends when its position reaches its length, within float noise of summed frame times.
constexpr double kEndSlack = 1e-9;

float GainOf(const AudioSource* s) { return s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f); }

}  // namespace

AudioSystem::AudioSystem() : _kind(g_chosen) {
  if (_kind == AudioBackendKind::Mixer) {
    std::string error;
    _backend = MixerAudio::Open(error);
    if (!_backend) {
      _kind = AudioBackendKind::Simulated;
      Log::Warning("audio: no sound device (" + error + "); sounds are simulated");
    }
  }
  if (!_backend) _backend = std::make_unique<SimulatedAudio>();
  _hook = Engine::Current().AddHook(FramePhase::BeginFrame, [this] { Advance(); });
}

AudioSystem::~AudioSystem() {
  // Sources are gone by now (scene objects die before extensions); the backend closes the device.
  _playing.clear();
}

void AudioSystem::Choose(AudioBackendKind kind) { g_chosen = kind; }
AudioBackendKind AudioSystem::Chosen() { return g_chosen; }
AudioSystem& AudioSystem::Get() { return Engine::Current().Extension<AudioSystem>(); }

const std::vector<PlayedClip>& AudioSystem::PlayedClips() { return Get()._played; }
void AudioSystem::ClearPlayedClips() { Get()._played.clear(); }
void AudioSystem::SetPlayListener(std::function<void(const PlayedClip&)> listener) {
  Get()._listener = std::move(listener);
}

void AudioSystem::ReportMissingClip(const std::string& name) {
  AudioSystem& a = Get();
  if (a._missing.insert(name).second) Log::Warning("audio: no clip '" + name + "'");
}

const std::set<std::string>& AudioSystem::MissingClips() { return Get()._missing; }

int AudioSystem::PlayingCount() {
  AudioSystem& a = Get();
  return static_cast<int>(std::count_if(a._playing.begin(), a._playing.end(),
                                        [](const Handle<AudioSource>& h) { return h && h->_playing; }));
}

void AudioSystem::ApplyGain(AudioSource* s) {
  float gain = GainOf(s);
  if (s->_voice >= 0 && gain != s->_gain) _backend->SetGain(s->_voice, gain);
  s->_gain = gain;
}

void AudioSystem::Play(AudioSource* s) {
  if (!s->clip) {
    if (_sourcesWithoutClip.insert(s->name()).second)
      Log::Warning("audio: the AudioSource on '" + s->name() + "' has no clip to play");
    return;
  }
  if (s->_playing) Stop(s);
  // Settle voices that ended since the last frame first: the backend may hand
  // their voice to this clip, and the old owner must not mistake it for its own.
  SweepFinished();
  float gain = GainOf(s);
  int voice = _backend->Start(s->clip, s->loop, gain);
  if (voice >= 0)
    for (auto& h : _playing)
      if (h && h.Get() != s && h->_voice == voice) {
        h->_voice = -1;
        h->_playing = false;
        h->_position = 0;
      }
  s->_voice = voice;
  s->_voiceLoops = s->loop;
  s->_gain = gain;
  s->_playing = true;
  s->_position = 0;
  if (std::find(_playing.begin(), _playing.end(), Handle<AudioSource>(s)) == _playing.end()) _playing.push_back(s);
  PlayedClip record{s->clip->name, Time::timeAsDouble, Time::frameCount, s->name()};
  AppendRecent(_played, record, kPlayedLimit);
  if (_listener) _listener(record);
}

void AudioSystem::Stop(AudioSource* s) {
  if (s->_voice >= 0) _backend->Stop(s->_voice);
  s->_voice = -1;
  s->_playing = false;
  s->_position = 0;
}

void AudioSystem::Forget(AudioSource* s) {
  if (s->_playing) Stop(s);
  std::erase_if(_playing, [s](const Handle<AudioSource>& h) { return !h || h.Get() == s; });
}

void AudioSystem::SweepFinished() {
  if (!_backend->Audible()) return;
  for (auto& h : _playing) {
    AudioSource* s = h.Get();
    if (!s || !s->_playing || s->_voice < 0 || !_backend->Finished(s->_voice)) continue;
    s->_voice = -1;
    if (s->loop && s->_voiceLoops) continue;  // cut short by the device: keep time by position
    s->_playing = false;
    s->_position = 0;
  }
}

void AudioSystem::Advance() {
  bool audible = _backend->Audible();
  double dt = audible ? Time::unscaledDeltaTime : Time::deltaTime;
  std::vector<Handle<AudioSource>> playing = _playing;
  for (auto& h : playing) {
    AudioSource* s = h.Get();
    if (!s || !s->_playing) continue;
    ApplyGain(s);
    double length = s->clip ? s->clip->length() : 0;
    if (audible && s->_voice >= 0) {
      if (_backend->Finished(s->_voice)) {
        s->_voice = -1;
        if (s->loop && length > 0) {  // looping switched on after the start: go round again
          s->_voice = _backend->Start(s->clip, true, GainOf(s));
          s->_voiceLoops = true;
          s->_position = 0;
        } else {
          s->_playing = false;
          s->_position = 0;
        }
        continue;
      }
      s->_position += dt;
      if (s->_voiceLoops && length > 0) {
        s->_position = std::fmod(s->_position, length);
        if (!s->loop) {  // looping switched off: finish the current round
          _backend->EndAfter(s->_voice, length - s->_position);
          s->_voiceLoops = false;
        }
      } else {
        s->_position = std::min(s->_position, length);
      }
      continue;
    }
    // Simulated (or a voice the device could not give): the position alone decides.
    s->_position += dt;
    if (s->_position + kEndSlack >= length) {
      if (s->loop && length > 0) {
        s->_position = std::fmod(s->_position + kEndSlack, length);
        if (s->_position < kEndSlack) s->_position = 0;
      } else {
        s->_playing = false;
        s->_position = 0;
      }
    }
  }
  std::erase_if(_playing, [](const Handle<AudioSource>& h) { return !h || !h->_playing; });
}

}  // namespace engine
