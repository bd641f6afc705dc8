/*
 * Counts vibration requests in an extension of the current engine, so each engine has its own
 * totals; with no current engine, requests are dropped and both counts read 0.
 */
#include "engine/audio/Handheld.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct Vibrations : EngineExtension {
  int all = 0;
  int shortOnes = 0;
};

Vibrations* CurrentVibrations() { return Engine::HasCurrent() ? &Engine::Current().Extension<Vibrations>() : nullptr; }

}  // namespace

void Handheld::Vibrate() {
  if (auto* v = CurrentVibrations()) v->all++;
}

void Handheld::VibrateShort() {
  if (auto* v = CurrentVibrations()) {
    // A short one adds to both totals.
    v->all++;
    v->shortOnes++;
  }
}

int Handheld::VibrationCount() {
  auto* v = CurrentVibrations();
  return v ? v->all : 0;
}

int Handheld::ShortVibrationCount() {
  auto* v = CurrentVibrations();
  return v ? v->shortOnes : 0;
}

}  // namespace engine
