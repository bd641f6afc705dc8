/*
 * Checks the ad mediation each frame and freezes the engine's time scale while a full-screen ad
 * shows; Resume puts the saved scale back once the ad is gone or the component is disabled.
 */
#include "screens/TY_AdPause.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdRuntime.h"

void TY_AdPause::Update() {
  const auto& mediation = Velmaro::Ad::AdRuntime::Current().mediation;
  const bool covered = mediation && mediation->IsShowingFullscreenAd();
  // The _stopped test keeps the zero set here from being saved as the game's own scale on the next
  // covered frame.
  if (covered && !_stopped) {
    _stopped = true;
    _scale = engine::Time::timeScale;
    engine::Time::timeScale = 0;
  } else if (!covered) {
    Resume();
  }
}

void TY_AdPause::OnDisable() { Resume(); }

void TY_AdPause::Resume() {
  if (!_stopped) return;
  _stopped = false;
  engine::Time::timeScale = _scale;
}

GLASSFALL_COMPONENT(TY_AdPause)
