// Device vibration. A desktop has no vibrator, so nothing is felt; every
// request is counted per engine, so headless runs and tests can tell.
#pragma once

namespace engine {

class Handheld {
 public:
  // The standard vibration.
  static void Vibrate();
  // A short tick.
  static void VibrateShort();
  // Requests since the engine started: both kinds, and the short ones.
  static int VibrationCount();
  static int ShortVibrationCount();
};

}  // namespace engine
