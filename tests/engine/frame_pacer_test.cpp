// The pacing of real-time frames, on a simulated display: a player's frames
// never outrun the refresh rate (even when the renderer claims vsync and does
// not wait), scripted frames pass exactly 1/60 s each and keep to real time,
// drawing only the frames that are on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/FramePacer.h"

namespace frame_pacer_test {

using engine::FramePacer;

// A display model: each frame's work takes `work` seconds, and `drawing` more
// when it is drawn; a present waits for the next refresh when `vsync` blocks;
// sleeps wait unless `sleepsWait` is off.
class DisplayClock : public engine::FrameClock {
 public:
  double refreshHz = 60;
  bool vsync = false;
  bool sleepsWait = true;
  double work = 0.001;
  double drawing = 0.002;
  double now = 100.0005;
  double Now() override { return now; }
  void SleepUntil(double t) override {
    if (sleepsWait) now = std::max(now, t);
  }
  void Presented() override {
    if (vsync) now = std::ceil(now * refreshHz + 1e-9) / refreshHz;
  }
  // One frame as the Application runs it.
  FramePacer::Frame Frame(FramePacer& pacer, bool fixed) {
    FramePacer::Frame f = pacer.Begin(fixed);
    now += work + (f.draw ? drawing : 0);
    pacer.End(f.draw);
    return f;
  }
};

TEST(FramePacerTest, APlayersFramesKeepToTheRefreshRateWhenVsyncDoesNotWait) {
  DisplayClock display;  // vsync claimed, but the present returns at once
  FramePacer pacer(display, 60);
  double start = display.now;
  int frames = 0;
  while (display.now < start + 1) {
    display.Frame(pacer, false);
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 2);
}

TEST(FramePacerTest, APlayersFramesPassTheRealTimeBetweenThemAtMostATenthOfASecond) {
  DisplayClock display;
  display.refreshHz = 144;
  display.vsync = true;
  FramePacer pacer(display, 144);
  display.Frame(pacer, false);
  FramePacer::Frame f = display.Frame(pacer, false);
  EXPECT_NEAR(f.dt, 1.0 / 144, 1e-6);
  display.now += 2;  // a stall
  f = display.Frame(pacer, false);
  EXPECT_DOUBLE_EQ(f.dt, FramePacer::kMaxFrameSeconds);
}

struct DisplayCase {
  const char* name;
  double hz;
  bool vsync;
  bool sleepsWait;
  double work, drawing;
  int drawnPerSecondMin, drawnPerSecondMax;
};

class ScriptedFrames : public testing::TestWithParam<DisplayCase> {};

TEST_P(ScriptedFrames, PassASixtiethEachAndKeepToRealTime) {
  const DisplayCase& c = GetParam();
  DisplayClock display;
  display.refreshHz = c.hz;
  display.vsync = c.vsync;
  display.sleepsWait = c.sleepsWait;
  display.work = c.work;
  display.drawing = c.drawing;
  FramePacer pacer(display, c.hz);
  double start = display.now;
  int drawn = 0;
  for (int i = 0; i < 600; ++i) {
    FramePacer::Frame f = display.Frame(pacer, true);
    EXPECT_EQ(f.dt, FramePacer::kFixedFrame);
    drawn += f.draw;
  }
  double seconds = display.now - start;
  if (c.sleepsWait) {
    EXPECT_NEAR(seconds, 10, 0.1) << "600 frames of 1/60 s take ten seconds";
  }
  EXPECT_GE(drawn, c.drawnPerSecondMin * seconds);
  EXPECT_LE(drawn, c.drawnPerSecondMax * seconds + 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScriptedFrames,
                         testing::Values(DisplayCase{"vsync30", 30, true, true, 0.001, 0.002, 29, 31},
                                         DisplayCase{"vsync60", 60, true, true, 0.001, 0.002, 59, 61},
                                         DisplayCase{"vsync144", 144, true, true, 0.001, 0.002, 59, 61},
                                         DisplayCase{"noVsync", 60, false, true, 0.001, 0.002, 59, 61},
                                         // 24 ms to draw a frame: every other one or so is drawn, the game keeps time
                                         DisplayCase{"slowMachine", 60, false, true, 0.004, 0.020, 30, 45},
                                         DisplayCase{"unpaced", 60, false, false, 0.0002, 0.0003, 0, 2100}),
                         [](const testing::TestParamInfo<DisplayCase>& i) { return i.param.name; });

TEST(FramePacerTest, AScriptedRunFarBehindStartsItsScheduleAgainInsteadOfRacing) {
  DisplayClock display;
  FramePacer pacer(display, 60);
  for (int i = 0; i < 10; ++i) display.Frame(pacer, true);
  display.now += 5;  // the machine stalled
  int undrawn = 0;
  for (int i = 0; i < 10; ++i) undrawn += !display.Frame(pacer, true).draw;
  EXPECT_EQ(undrawn, 0) << "no burst of undrawn frames to make up five seconds";
}

TEST(FramePacerTest, UndrawnFramesComeAtMostAFewInARow) {
  DisplayClock display;
  display.drawing = 0.1;  // six frames' worth of drawing each
  FramePacer pacer(display, 60);
  int inARow = 0, longest = 0;
  for (int i = 0; i < 100; ++i) {
    inARow = display.Frame(pacer, true).draw ? 0 : inARow + 1;
    longest = std::max(longest, inARow);
  }
  EXPECT_GT(longest, 0);
  EXPECT_LE(longest, FramePacer::kMaxUndrawn);
}

}  // namespace frame_pacer_test
