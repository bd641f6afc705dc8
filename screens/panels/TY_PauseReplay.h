// TY_PauseReplay: the bar over every running level: pause (opens the pause
// page), restart (asks for the "RestartGame" interstitial and restarts at
// once), and skip, which skips the level after a rewarded ad. Shown by the
// session each time a level loads, hidden when the player goes home.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
}

class TY_PauseReplay : public KQ::ViewPage {
 public:
  engine::Handle<engine::Button> PauseBtn;
  engine::Handle<engine::Button> ResumeBtn;  // restarts the level (the name is the design's)
  engine::Handle<engine::Button> SkipBtn;

  void Pause();
  void Restart();
  void Skip();

  static void Reflect(engine::Fields<TY_PauseReplay>& f);

 protected:
  void OnEnable() override;

 private:
  // The rewarded ad paid out: the world's newest open level moves on by one
  // and the next level loads, unless the player has left the level by then.
  static void Skipped();
  bool _wired = false;
};
