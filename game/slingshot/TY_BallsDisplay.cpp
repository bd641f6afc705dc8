/*
 * Shows the ball count it is given and replays the burst on each call, even for an unchanged
 * number; unbound parts are skipped.
 */
#include "game/slingshot/TY_BallsDisplay.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"

void TY_BallsDisplay::SetBallsCount(int count) {
  _shown = count;
  if (_ps) _ps->Play();
  if (_ballsCount) _ballsCount->text = std::to_string(count);
}

void TY_BallsDisplay::Reflect(engine::Fields<TY_BallsDisplay>& f) {
  f("_ballsCount", &TY_BallsDisplay::_ballsCount)("_ps", &TY_BallsDisplay::_ps);
}

GLASSFALL_COMPONENT(TY_BallsDisplay)
