// The headless engine fixture: a fresh engine per test, fixed 1/60 s frames,
// a fixed seed, the clock under the test's control and an empty in-memory
// preferences store.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  // Frames of exactly 1/60 s.
  void RunFrames(int n) { engine->RunFrames(n); }
  // ceil(seconds * 60) frames.
  void RunSeconds(double seconds);
  // Frames until done() holds, for answers that come from other threads (a
  // real HTTP server): false when `limit` of real time passed first.
  bool RunFramesUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Moves the wall clock (the clock starts fixed at 2026-03-01 12:00:00 local time).
  void AdvanceClock(std::chrono::seconds by) { engine::Clock::Advance(by); }

  // Scripted pointer input, one frame each like the script commands: screen
  // points are pixels of the 1280x720 view, world points go through the main
  // camera of that frame.
  void Press(engine::Vec2 screen);
  void Move(engine::Vec2 screen);
  void Release();
  void PressWorld(engine::Vec2 world);
  void MoveWorld(engine::Vec2 world);
  // Press at from, move to `to` in `frames` even steps, release on the next frame.
  void DragWorld(engine::Vec2 from, engine::Vec2 to, int frames);
  // Parses and plays a script to its end; returns the frames it took. A parse
  // error, a failed command or a script still running after maxFrames fails the test.
  int RunScript(const std::string& text, int maxFrames = 60 * 600);

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
