#include "engine/audio/Handheld.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct Vibrations : EngineExtension {
  int all = 0;
  int shortOnes = 0;
};

Vibrations* Current() { return Engine::HasCurrent() ? &Engine::Current().Extension<Vibrations>() : nullptr; }

}  // namespace

void Handheld::Vibrate() {
  if (auto* v = Current()) v->all++;
}

void Handheld::VibrateShort() {
  if (auto* v = Current()) {
    v->all++;
    v->shortOnes++;
  }
}

int Handheld::VibrationCount() {
  auto* v = Current();
  return v ? v->all : 0;
}

int Handheld::ShortVibrationCount() {
  auto* v = Current();
  return v ? v->shortOnes : 0;
}

}  // namespace engine
