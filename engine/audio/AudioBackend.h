// What AudioSystem plays sounds through. The simulated backend makes no
// sound: AudioSystem alone keeps the play positions, on game time. A real
// backend plays voices and tells when one has finished.
#pragma once

#include <memory>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // True when positions follow real time and Finished is meaningful.
  virtual bool Audible() const = 0;
  // Starts clip on a free voice; the voice id, or -1 when it cannot play.
  virtual int Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  // A looping voice plays on for this long, then stops.
  virtual void EndAfter(int voice, double seconds) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool Finished(int voice) = 0;
};

}  // namespace engine
