// TY_PausePanel: the pause and settings page, opened from the in-level bar and
// from the home page: a home button (to the world page), a close button and
// the sound switch, one switch for music and effects together. The level goes
// on behind it: nothing here stops the game's time.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class TY_PausePanel : public KQ::ViewPage {
 public:
  engine::Handle<engine::Button> HomeBtn;
  engine::Handle<engine::Button> ResumeBtn;
  engine::Handle<engine::Toggle> Sound;

  // Hides the page, leaves for the world page, then asks for the "GoHome" interstitial.
  void GoHome();

  static void Reflect(engine::Fields<TY_PausePanel>& f);

 protected:
  void OnEnable() override;

 private:
  bool _wired = false;
};
