// TY_AdPause: the game's time stands still while a full-screen ad covers the
// game, as on a phone where the ad plays in front of the paused game: a level
// loaded behind an interstitial (the win page's next button), a timer bomb or
// a moving platform does not run on unseen, and a pending page or reward
// waits. The ad itself and the pages' own real-time effects go on. Sits in the
// game scene.
#pragma once

#include "engine/core/Behaviour.h"

class TY_AdPause : public engine::Behaviour {
 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Resume();
  bool _stopped = false;
  float _scale = 1;  // the time scale the game had when the ad came
};
