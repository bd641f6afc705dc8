/*
 * Plays one looping background track and overlapping effects through audio sources that all sit on
 * a single persistent object. Awake has to load the settings before it makes the players, since
 * their volume and mute flags come from them. An effect passes through StartEffect, which picks an
 * idle player and lists it under the clip name, and Update later unlists and disables the players
 * that have finished. The music and effect switches are saved first and then pushed to the players
 * as mute flags.
 */
#include "framework/audio/MusicUtil.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Handheld.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "framework/audio/ShortVibration.h"

namespace framework {

template <class Tag>
BasicMusicUtil<Tag>* BasicMusicUtil<Tag>::Instance() {
  // Awake, not this line, fills _Instance, so the return below relies on AddComponent having run
  // it.
  if (!_Instance) engine::GameObject::Create(kObjectName)->template AddComponent<BasicMusicUtil>();
  return _Instance.Get();
}

template <class Tag>
void BasicMusicUtil<Tag>::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  _Instance = this;
  LoadSettings();
  LoadClips();
  auto* bg = gameObject()->template AddComponent<engine::AudioSource>();
  bg->playOnAwake = false;
  bg->loop = true;
  // The stored volume applies from the start, not only after the player
  // next moves the slider.
  if constexpr (!Traits::kSdkBackgroundVolume) bg->volume = MusicInfo.BGValue;
  BgSource = bg;
  for (int i = 0; i < kInitialEffectSources; ++i) NewEffectSource();
  // The background player has no mute flag set yet, so the switches are applied once all the
  // players exist.
  CheckMusicInfo();
}

template <class Tag>
void BasicMusicUtil<Tag>::OnDestroy() {
  // A later instance may have taken over the handle in its own Awake; destroying the older one
  // must not clear it.
  if (_Instance.Get() == this) _Instance = nullptr;
}

template <class Tag>
void BasicMusicUtil<Tag>::LoadSettings() {
  const std::string text = engine::Prefs::GetString(MusicKey);
  if (!text.empty()) {
    if (auto info = LocalMusicInfo::FromJson(text)) {
      MusicInfo = *info;
      return;
    }
    engine::Log::Warning("audio: the stored sound settings are not readable; using the defaults");
  }
  // Reached when nothing is stored or the text cannot be read. The defaults are written back, so
  // the next start finds a readable record.
  MusicInfo = LocalMusicInfo{};
  SaveSettings();
}

template <class Tag>
void BasicMusicUtil<Tag>::SaveSettings() {
  engine::Prefs::SetString(MusicKey, MusicInfo.ToJson());
}

template <class Tag>
void BasicMusicUtil<Tag>::LoadClips() {
  AllClip.clear();
  for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>(ResoureAuidoPath)) {
    if (!clip) continue;
    // Clips come sorted by path: of two with one name, the first is kept.
    if (!AllClip.emplace(clip->name, clip).second)
      engine::Log::Warning("audio: two clips are named '" + clip->name + "'; playing " +
                           AllClip[clip->name]->path + ", not " + clip->path);
  }
}

template <class Tag>
engine::AudioSource* BasicMusicUtil<Tag>::NewEffectSource() {
  auto* source = gameObject()->template AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->loop = false;
  source->mute = !MusicInfo.IsEffectMusic;
  AllEffectSources.push_back(source);
  return source;
}

template <class Tag>
engine::AudioSource* BasicMusicUtil<Tag>::FreeEffectSource() {
  // Searches from the newest player down, so with ten idle players the one at index 9 is taken
  // first. A disabled player counts as free, and dead handles are skipped.
  for (size_t i = AllEffectSources.size(); i-- > 0;) {
    engine::AudioSource* s = AllEffectSources[i].Get();
    if (s && (!s->isPlaying() || !s->enabled())) return s;
  }
  return NewEffectSource();
}

template <class Tag>
void BasicMusicUtil<Tag>::StartEffect(const std::string& clipName, bool isCover, bool isLoop, bool setLoop) {
  // The switch and the clip name are checked before isCover takes effect, so a call that plays
  // nothing does not cut off the sounds already running.
  if (!MusicInfo.IsEffectMusic) return;
  auto it = AllClip.find(clipName);
  if (it == AllClip.end()) {
    engine::AudioSystem::ReportMissingClip(clipName);
    return;
  }
  if (isCover) StopAllEffectMusic();
  engine::AudioSource* source = FreeEffectSource();
  // A reused player may still be listed under the clip it played last: it
  // belongs to the new clip only, so stopping that old clip leaves it alone.
  for (auto& [name, list] : CurrEffectPlayingSources)
    std::erase_if(list, [source](const engine::Handle<engine::AudioSource>& h) { return h.Get() == source; });
  // Update disables players that have finished, so a reused one must be enabled again before Play.
  source->SetEnabled(true);
  source->clip = it->second;
  source->volume = MusicInfo.EffectValue;
  // The variant without a loop flag passes setLoop as false, which leaves the player's loop
  // setting untouched.
  if (setLoop) source->loop = isLoop;
  source->Play();
  CurrEffectPlayingSources[clipName].push_back(source);
}

template <class Tag>
void BasicMusicUtil<Tag>::Update() {
  for (auto& [name, list] : CurrEffectPlayingSources) {
    // Dead handles are dropped, finished players are disabled and dropped, and playing ones stay.
    // The clip name keeps its entry even when its list becomes empty.
    std::erase_if(list, [](const engine::Handle<engine::AudioSource>& h) {
      if (!h) return true;
      if (h->isPlaying()) return false;
      h->SetEnabled(false);
      return true;
    });
  }
  // Covers players that are in no list, such as initial ones not used yet or those
  // StopTargetEffectMusic has just forgotten.
  for (auto& h : AllEffectSources)
    if (h && !h->isPlaying()) h->SetEnabled(false);
}

template <class Tag>
void BasicMusicUtil<Tag>::PlayBGMusic(const std::string& clipName) {
  auto it = AllClip.find(clipName);
  if (it == AllClip.end()) {
    engine::AudioSystem::ReportMissingClip(clipName);
    return;
  }
  if (!BgSource) return;
  BgSource->Stop();
  BgSource->clip = it->second;
  // With BGValue at 0.5, the track starts at 0.5 when background music is on and at 0 when it is
  // off. The other variant keeps the volume set by Awake or SetBgMusicValue.
  if constexpr (Traits::kSdkBackgroundVolume) BgSource->volume = MusicInfo.IsBgMusic ? MusicInfo.BGValue : 0;
  BgSource->Play();
}

template <class Tag>
void BasicMusicUtil<Tag>::StopAllEffectMusic() {
  // The handles stay listed; the next Update finds them stopped and removes them, unless
  // StartEffect has reused them by then.
  for (auto& [name, list] : CurrEffectPlayingSources)
    for (auto& h : list)
      if (h) h->Stop();
}

template <class Tag>
void BasicMusicUtil<Tag>::StopTargetEffectMusic(const std::string& clipName) {
  auto it = CurrEffectPlayingSources.find(clipName);
  if (it == CurrEffectPlayingSources.end()) return;
  for (auto& h : it->second)
    if (h) h->Stop();
  it->second.clear();
}

template <class Tag>
void BasicMusicUtil<Tag>::SetBackgroundMute(bool mute) {
  if (!BgSource) return;
  BgSource->mute = mute;
  if constexpr (Traits::kSdkBackgroundVolume) BgSource->volume = 1;
}

template <class Tag>
void BasicMusicUtil<Tag>::CheckMusicInfo() {
  SetBackgroundMute(!MusicInfo.IsBgMusic);
  for (auto& h : AllEffectSources)
    if (h) h->mute = !MusicInfo.IsEffectMusic;
}

// Playback goes on silently, so CheckMusicInfo can bring the sound back without restarting
// anything.
template <class Tag>
void BasicMusicUtil<Tag>::StopAllMusic() {
  SetBackgroundMute(true);
  for (auto& h : AllEffectSources)
    if (h) h->mute = true;
}

template <class Tag>
void BasicMusicUtil<Tag>::SetBgMusicSwitch(bool isOpen) {
  MusicInfo.IsBgMusic = isOpen;
  SaveSettings();
  CheckMusicInfo();
}

template <class Tag>
void BasicMusicUtil<Tag>::SetEffectMusicSwitch(bool isOpen) {
  MusicInfo.IsEffectMusic = isOpen;
  SaveSettings();
  CheckMusicInfo();
}

template <class Tag>
void BasicMusicUtil<Tag>::SetBgMusicValue(float value, bool isKeep) {
  MusicInfo.BGValue = value;
  if (BgSource) BgSource->volume = value;
  // Without isKeep the value lives only in memory, but the next save by any setter stores it too,
  // because SaveSettings writes the whole record.
  if (isKeep) SaveSettings();
}

template <class Tag>
void BasicMusicUtil<Tag>::SetEffectMusicValue(float value, bool isKeep) {
  MusicInfo.EffectValue = value;
  if (isKeep) SaveSettings();
}

template <class Tag>
void BasicMusicUtil<Tag>::SetShakeSwitch(bool isOpen) {
  MusicInfo.IsShake = isOpen;
  // No CheckMusicInfo is needed here, since Vibrate reads the switch on each call.
  SaveSettings();
}

template <class Tag>
void BasicMusicUtil<Tag>::Vibrate(ShakeType type) {
  if (!MusicInfo.IsShake) return;
  if (type == ShakeType::Long)
    engine::Handheld::Vibrate();
  else
    ShortVibration();
}

template <class Tag>
size_t BasicMusicUtil<Tag>::TrackedEffectCount() const {
  // Players that have finished still count until Update removes them. Two listed under one clip
  // and one under another give 3.
  size_t n = 0;
  for (const auto& [name, list] : CurrEffectPlayingSources) n += list.size();
  return n;
}

// The method bodies live in this source file, so each tag in use needs its instantiation here or
// its callers will not link.
template class BasicMusicUtil<KQTag>;
template class BasicMusicUtil<ToolUtilTag>;

}  // namespace framework

GLASSFALL_COMPONENT_NAMED(KQ::MusicUtil, "KQ.MusicUtil")
GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::MusicUtil, "Velmaro.ToolUtil.MusicUtil")
