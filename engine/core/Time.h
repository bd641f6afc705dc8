// Frame timing, set by the frame loop before each frame.
#pragma once

namespace engine {

struct Time {
  // Seconds of game time this frame (scaled by timeScale).
  inline static float deltaTime = 0;
  // Real seconds this frame, not scaled.
  inline static float unscaledDeltaTime = 0;
  inline static float timeScale = 1;
  // Game time since the engine started (scaled), and real time.
  inline static double timeAsDouble = 0;
  inline static double unscaledTimeAsDouble = 0;
  inline static float time = 0;
  inline static float unscaledTime = 0;
  inline static float fixedDeltaTime = 1.0f / 60.0f;
  inline static int frameCount = 0;
};

}  // namespace engine
