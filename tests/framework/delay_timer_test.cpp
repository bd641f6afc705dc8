/*
 * Runs delayed, repeated and tweened calls frame by frame through the engine fixture and checks
 * when each callback fires. The callbacks record the frame number, the time or the value they see,
 * and the checks read those records after enough frames have run. One-shot calls are shown to wait
 * while timeScale is 0, repeated ones to go on regardless.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "framework/core/DelayTimerTool.h"
#include "tests/support/EngineFixture.h"

namespace {

using DelayTimerTest = testsupport::EngineFixture;

TEST_F(DelayTimerTest, OneShotCallRunsOnceAfterItsDelayOnGameTime) {
  std::vector<int> frames;
  KQ::DelayTimerTool::DelayTimer(1.0f, [&] { frames.push_back(engine::Time::frameCount); }, 0);
  RunFrames(120);
  ASSERT_EQ(frames.size(), 1u);
  // At 60 frames a second one second ends at frame 60; one frame either way is allowed for
  // rounding.
  EXPECT_NEAR(frames[0], 60, 1);
  // Game time: paused time holds it back.
  frames.clear();
  ::DelayTimerTool::DelayTimer(0.5f, [&] { frames.push_back(engine::Time::frameCount); }, 0);
  engine::Time::timeScale = 0;
  RunFrames(60);
  EXPECT_TRUE(frames.empty());
  engine::Time::timeScale = 1;
  RunFrames(40);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(DelayTimerTest, RepeatedCallsThenFinishOnRealTimeAndTheSequenceCanRestart) {
  std::vector<double> calls;
  double finishedAt = -1;
  engine::Time::timeScale = 0;  // real time: runs anyway
  auto s = KQ::DelayTimerTool::DelayTimer(
      0.5f, [&] { calls.push_back(engine::Time::unscaledTimeAsDouble); }, 3,
      [&] { finishedAt = engine::Time::unscaledTimeAsDouble; });
  RunFrames(120);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NEAR(calls[1] - calls[0], 0.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(calls[2] - calls[0], 1.0, 1.0 / 60 + 1e-6);
  // The finish callback waits one more interval after the last call: calls at 0, 0.5 and 1.0 from
  // the first, then the finish at 1.5.
  EXPECT_NEAR(finishedAt - calls[0], 1.5, 1.0 / 60 + 1e-6);
  s.Restart();  // not freed at its end
  RunFrames(120);
  EXPECT_EQ(calls.size(), 6u);
  engine::Time::timeScale = 1;
}

TEST_F(DelayTimerTest, ZeroCountRunsOnlyFinish) {
  int calls = 0, finished = 0;
  // With a finish callback given, a count of 0 skips the call and the delay, whereas the one-shot
  // form above passes 0 and still runs once.
  KQ::DelayTimerTool::DelayTimer(1.0f, [&] { calls++; }, 0, [&] { finished++; });
  RunFrames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(finished, 1);
}

TEST_F(DelayTimerTest, FloatTweenPassesValuesToTheSetter) {
  std::vector<float> values;
  KQ::DelayTimerTool::DelayTimer(0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); });
  RunFrames(70);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 10.0f);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
}

}  // namespace
