// TY_StartPanel: the home page: Play (to world selection), settings, store,
// and the language button that steps through the languages the player can
// pick, showing the chosen language's name as a tip.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"
#include "localisation/LanguageType.h"

namespace engine {
class Button;
}

class TY_StartPanel : public KQ::ViewPage {
 public:
  engine::Handle<engine::Button> PlayBtn;
  engine::Handle<engine::Button> PauseBtn;
  engine::Handle<engine::Button> StoreBtn;
  engine::Handle<engine::Button> LanguageBtn;

  // The language the button chooses after current: the next member, wrapping
  // from the last pickable one (Kr) to En; Key, Br and MX are never chosen
  // (from Br or MX the cycle restarts at En).
  static LanguageType NextLanguage(LanguageType current);
  // What the language button does: choose the next language, show its name.
  void SwitchLanguage();

  static void Reflect(engine::Fields<TY_StartPanel>& f);

 protected:
  void OnEnable() override;

 private:
  bool _wired = false;
};
