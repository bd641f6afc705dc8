// FramePacer: when the frames of a real-time run (a window) start, what game
// time each passes, and which are drawn.
//   - A player's frames pass the real time since the one before (at most
//     0.1 s: after a stall the game slows instead of jumping) and start no
//     more often than the display refreshes. That rule paces a window without
//     vsync, and one whose renderer claims vsync but does not wait.
//   - Scripted frames (autoplay, a script playing) pass exactly 1/60 s each,
//     as headless frames do, and are paced to real time: the game plays the
//     same whatever the display does, so a stored solution wins in a window as
//     it does headless. Frames that fall behind (a 30 Hz display, a slow
//     machine) run without being drawn until they have caught up.
#pragma once

namespace engine {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds on a steady clock.
  virtual double Now() = 0;
  virtual void SleepUntil(double seconds) = 0;
  // The frame was shown (a display model may let time pass here).
  virtual void Presented() {}
  // The steady clock of the machine.
  static FrameClock& Real();
};

class FramePacer {
 public:
  static constexpr double kFixedFrame = 1.0 / 60.0;
  // Longest real frame a player's frame passes on.
  static constexpr double kMaxFrameSeconds = 0.1;
  // A scripted run this far behind its schedule starts the schedule again from now.
  static constexpr double kMaxLagSeconds = 0.25;
  // Frames in a row left undrawn while catching up, at most.
  static constexpr int kMaxUndrawn = 4;

  explicit FramePacer(FrameClock& clock, double refreshHz = 60);

  struct Frame {
    double dt = kFixedFrame;  // real seconds the frame passes to the engine
    bool draw = true;
  };
  // At a frame's start: waits as the pacing needs, then says what the frame is.
  Frame Begin(bool fixed);
  // After the frame was presented (or not drawn).
  void End(bool drawn);

  void SetRefreshRate(double hz);
  double refreshInterval() const { return _interval; }
  FrameClock& clock() { return _clock; }

 private:
  FrameClock& _clock;
  double _interval;
  double _lastStart = -1;
  bool _fixed = false;
  double _origin = 0;  // scripted runs: when frame 0 of the schedule was due
  long long _fixedFrames = 0;
  int _undrawn = 0;
};

}  // namespace engine
