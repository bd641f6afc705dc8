// AudioSource: plays one clip at a time on its object. Muting keeps the clip
// playing silently (unmuting resumes in place); disabling the source, or
// deactivating or destroying its object, stops it. Driven by AudioSystem.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;  // 0 to 1
  bool mute = false;
  // Plays the clip when the source is enabled (on its object's activation too).
  bool playOnAwake = true;

  AudioSource() { _wantsFrameCalls = false; }
  ~AudioSource() override;

  // Starts the clip from its beginning (again, if it was playing). Does
  // nothing on a source that is disabled or inactive, or has no clip.
  void Play();
  void Stop();
  bool isPlaying() const { return _playing; }
  // Seconds into the clip.
  double time() const { return _position; }

  static void Reflect(Fields<AudioSource>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool _playing = false;
  double _position = 0;
  int _voice = -1;         // the backend's voice, -1 when none
  bool _voiceLoops = false;  // the loop flag the voice was started with
  float _gain = -1;        // the gain last given to the voice
};

}  // namespace engine
