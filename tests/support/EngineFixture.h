// The headless engine fixture: a fresh engine per test, fixed 1/60 s frames,
// a fixed seed, the clock under the test's control and an empty in-memory
// preferences store.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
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
  // Moves the wall clock (the clock starts fixed at 2026-03-01 12:00:00 local time).
  void AdvanceClock(std::chrono::seconds by) { engine::Clock::Advance(by); }

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
