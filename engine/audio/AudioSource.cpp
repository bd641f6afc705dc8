/*
 * Passes play and stop requests to the current engine's AudioSystem, which keeps this source's
 * position and voice; enabling the source may start its clip, and disabling it stops the sound.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"

namespace engine {

void AudioSource::Reflect(Fields<AudioSource>& f) {
  f("clip", &AudioSource::clip)("loop", &AudioSource::loop)("volume", &AudioSource::volume)(
      "mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake);
}
GLASSFALL_COMPONENT(AudioSource)

AudioSource::~AudioSource() {
  if (!Engine::HasCurrent()) return;
  if (auto* audio = Engine::Current().FindExtension<AudioSystem>()) audio->Forget(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;  // as a disabled source cannot sound
  AudioSystem::Get().Play(this);
}

void AudioSource::Stop() {
  // OnDisable comes here too, so a source that is not playing returns without touching
  // AudioSystem.
  if (!_playing) return;
  AudioSystem::Get().Stop(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
