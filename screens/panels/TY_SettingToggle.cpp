/*
 * Keeps a toggle and one stored sound setting in step, in both directions. A flip by the player
 * goes through Apply to the audio manager; the other way, OnEnable and Update copy the stored
 * value back without notifying, so the copying does not call Apply. No copy of the value is cached
 * here besides the toggle's own state.
 */
#include "screens/panels/TY_SettingToggle.h"

#include "engine/core/Fields.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/MusicUtil.h"

bool TY_SettingToggle::Current() const {
  const auto& info = KQ::MusicUtil::Instance()->MusicInfo;
  switch (Setting) {
    case SoundSetting::Music: return info.IsBgMusic;
    case SoundSetting::Effects: return info.IsEffectMusic;
    case SoundSetting::Vibration: return info.IsShake;
  }
  // Reached only if Setting holds a number outside the enum; such a toggle reads as off, and Apply
  // does nothing for it.
  return false;
}

void TY_SettingToggle::Apply(bool on) {
  auto* music = KQ::MusicUtil::Instance();
  switch (Setting) {
    case SoundSetting::Music: music->SetBgMusicSwitch(on); break;
    case SoundSetting::Effects: music->SetEffectMusicSwitch(on); break;
    case SoundSetting::Vibration: music->SetShakeSwitch(on); break;
  }
}

void TY_SettingToggle::OnEnable() {
  auto* toggle = GetComponent<engine::Toggle>();
  if (!toggle) return;
  // Shown before the handler is attached, so showing the stored value changes nothing.
  toggle->SetIsOnWithoutNotify(Current());
  // The shown value is refreshed on each enable, but the handler is added once, or each flip would
  // be applied twice.
  if (_wired) return;
  _wired = true;
  toggle->onValueChanged.AddListener([this](bool on) { Apply(on); });
}

void TY_SettingToggle::Update() {
  // Another switch (the page's combined sound switch) may have changed this setting.
  auto* toggle = GetComponent<engine::Toggle>();
  if (toggle && toggle->isOn() != Current()) toggle->SetIsOnWithoutNotify(Current());
}

void TY_SettingToggle::Reflect(engine::Fields<TY_SettingToggle>& f) { f("Setting", &TY_SettingToggle::Setting); }

GLASSFALL_COMPONENT(TY_SettingToggle)
