// MusicUtil: the game's sounds. One looping background track and any number
// of overlapping effects, played by clip name from the clips under "Audio",
// and the player's sound settings kept in the preferences store. Two copies
// with separate state: KQ::MusicUtil (the game) and Velmaro::ToolUtil::MusicUtil
// (the SDK's overlay buttons); both read and write the same stored settings.
//
//   KQ::MusicUtil::Instance()->PlayEffectMusic("Pig Sound", false, false);
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "framework/audio/LocalMusicInfo.h"
#include "framework/core/Tags.h"

namespace framework {

enum class ShakeType { Short = 0, Long = 1 };

// How the two copies differ.
template <class Tag>
struct MusicUtilTraits;

template <>
struct MusicUtilTraits<KQTag> {
  // PlayEffectMusic takes a loop flag.
  static constexpr bool kEffectLoopFlag = true;
  // The background volume is set to BGValue (or 0) when the track starts,
  // and to 1 whenever the background is muted or unmuted.
  static constexpr bool kSdkBackgroundVolume = false;
  // PlayShake(ShakeType) vibrates; otherwise PlayShake() does nothing.
  static constexpr bool kVibrates = false;
};

template <>
struct MusicUtilTraits<ToolUtilTag> {
  static constexpr bool kEffectLoopFlag = false;
  static constexpr bool kSdkBackgroundVolume = true;
  static constexpr bool kVibrates = true;
};

template <class Tag>
class BasicMusicUtil : public engine::Behaviour {
  using Traits = MusicUtilTraits<Tag>;

 public:
  static constexpr const char* MusicKey = "ZoZ-MusicInfo";
  static constexpr const char* ResoureAuidoPath = "Audio";
  static constexpr const char* kObjectName = "Music";
  static constexpr int kInitialEffectSources = 10;

  // The live audio manager; when there is none, one is made on a new
  // persistent object named "Music".
  static BasicMusicUtil* Instance();
  static bool exists() { return static_cast<bool>(_Instance); }

  std::map<std::string, std::shared_ptr<engine::AudioClip>> AllClip;
  engine::Handle<engine::AudioSource> BgSource;
  // The effect players: 10 at start, grown on demand, never shrunk.
  std::vector<engine::Handle<engine::AudioSource>> AllEffectSources;
  // Per clip name, the players started for it and not yet seen finished.
  std::map<std::string, std::vector<engine::Handle<engine::AudioSource>>> CurrEffectPlayingSources;
  LocalMusicInfo MusicInfo;

  // Restarts the background player on a clip (it loops); an unknown clip plays nothing.
  void PlayBGMusic(const std::string& clipName);
  // Plays a clip on a free effect player (a new one when all are busy);
  // nothing when effects are off or the clip is unknown. isCover stops the
  // effects that are playing first.
  void PlayEffectMusic(const std::string& clipName, bool isCover, bool isLoop)
    requires Traits::kEffectLoopFlag
  {
    StartEffect(clipName, isCover, isLoop, true);
  }
  void PlayEffectMusic(const std::string& clipName, bool isCover)
    requires(!Traits::kEffectLoopFlag)
  {
    StartEffect(clipName, isCover, false, false);
  }
  // Stops every effect player tracked as playing.
  void StopAllEffectMusic();
  // Stops the players of one clip and forgets them.
  void StopTargetEffectMusic(const std::string& clipName);

  void SetBgMusicSwitch(bool isOpen);
  void SetEffectMusicSwitch(bool isOpen);
  void SetBgMusicValue(float value, bool isKeep);
  // Effects started from now on play at this volume.
  void SetEffectMusicValue(float value, bool isKeep);
  void SetShakeSwitch(bool isOpen);

  void PlayShake()
    requires(!Traits::kVibrates)
  {}
  // Long: the standard vibration; Short: the device's short one. Only while vibration is on.
  void PlayShake(ShakeType type)
    requires Traits::kVibrates
  {
    Vibrate(type);  // defined out of line without the constraint: clang 14 cannot match a constrained one
  }

  // Mutes the background and every effect player; the settings stay as they are.
  void StopAllMusic();
  // Applies the switches to the players' mute flags.
  void CheckMusicInfo();

  // The effect players tracked as playing (tests, diagnostics).
  size_t TrackedEffectCount() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The body of PlayShake(ShakeType), for the kind that vibrates.
  void Vibrate(ShakeType type);
  void LoadSettings();
  void SaveSettings();
  void LoadClips();
  engine::AudioSource* NewEffectSource();
  engine::AudioSource* FreeEffectSource();
  void StartEffect(const std::string& clipName, bool isCover, bool isLoop, bool setLoop);
  void SetBackgroundMute(bool mute);

  inline static engine::Handle<BasicMusicUtil> _Instance;
};

}  // namespace framework

namespace KQ {
using MusicUtil = framework::BasicMusicUtil<framework::KQTag>;
}  // namespace KQ

namespace Velmaro::ToolUtil {
using MusicUtil = framework::BasicMusicUtil<framework::ToolUtilTag>;
using ShakeType = framework::ShakeType;
}  // namespace Velmaro::ToolUtil
