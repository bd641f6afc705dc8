/*
 * Keeps one replaceable vibration call, built on first use, and falls back to the engine's short
 * tick while it is empty.
 */
#include "framework/audio/ShortVibration.h"

#include "engine/audio/Handheld.h"

namespace framework {

namespace {
std::function<void()>& Override() {
  static std::function<void()> fn;
  return fn;
}
}  // namespace

void ShortVibration() {
  if (Override()) {
    Override()();
    return;
  }
  engine::Handheld::VibrateShort();
}

void SetShortVibration(std::function<void()> vibrate) { Override() = std::move(vibrate); }

}  // namespace framework
