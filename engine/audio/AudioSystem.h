// AudioSystem: the sound of one engine. It advances every playing source
// once a frame, keeps the record of what was played, and plays through the
// backend the application chose at start: SDL_mixer in a window, simulated
// headless and in tests (the default). When no sound device opens it falls
// back to the simulated backend with one line on stderr.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class AudioBackend;
class AudioSource;

enum class AudioBackendKind { Simulated, Mixer };

// One Play that started a clip.
struct PlayedClip {
  std::string clip;    // the clip's name
  double time = 0;     // game time, seconds since the engine started
  int frame = 0;
  std::string object;  // the name of the source's object
};

class AudioSystem : public EngineExtension {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // The backend of engines whose sound starts from now on (process-wide).
  static void Choose(AudioBackendKind kind);
  static AudioBackendKind Chosen();
  // The current engine's sound.
  static AudioSystem& Get();

  // What is in use: Simulated after a fallback.
  AudioBackendKind kind() const { return _kind; }

  // The clips started, oldest first (the most recent thousand or so).
  static const std::vector<PlayedClip>& PlayedClips();
  static void ClearPlayedClips();
  // Called at each Play (for --verbose logs); null to stop.
  static void SetPlayListener(std::function<void(const PlayedClip&)> listener);
  // A clip asked for by name that does not exist: logged once per name on stderr.
  static void ReportMissingClip(const std::string& name);
  static const std::set<std::string>& MissingClips();
  static int PlayingCount();

 private:
  friend class AudioSource;
  void Play(AudioSource* source);
  void Stop(AudioSource* source);
  void Forget(AudioSource* source);
  void Advance();
  void ApplyGain(AudioSource* source);
  void SweepFinished();

  AudioBackendKind _kind = AudioBackendKind::Simulated;
  std::unique_ptr<AudioBackend> _backend;
  std::vector<Handle<AudioSource>> _playing;
  std::vector<PlayedClip> _played;
  std::function<void(const PlayedClip&)> _listener;
  std::set<std::string> _missing;
  std::set<std::string> _sourcesWithoutClip;  // objects whose Play found no clip, logged once each
  int _hook = 0;
};

}  // namespace engine
