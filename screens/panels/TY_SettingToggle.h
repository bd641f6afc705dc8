// TY_SettingToggle: a switch of the settings page bound to one of the game's
// stored sound settings (music, effects or vibration). It shows the setting
// as it stands (also after another switch changed it) and changes it when
// the player flips it; the audio manager stores the change.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/NamedEnum.h"

class TY_SettingToggle : public engine::Behaviour {
 public:
  enum class SoundSetting { Music, Effects, Vibration };

  SoundSetting Setting = SoundSetting::Music;

  // The setting's current value in the audio manager.
  bool Current() const;

  static void Reflect(engine::Fields<TY_SettingToggle>& f);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Apply(bool on);
  bool _wired = false;
};

GLASSFALL_NAMED_ENUM(TY_SettingToggle::SoundSetting, "Music", "Effects", "Vibration")
