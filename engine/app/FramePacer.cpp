/*
 * Decides when a frame starts and how much game time it passes. Begin waits on the clock and fills
 * in the frame; End must follow it, as it keeps the count of undrawn frames the next Begin reads.
 * A player's frame is timed from the last start, a scripted one against a schedule.
 */
#include "engine/app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

namespace {

class SteadyFrameClock : public FrameClock {
 public:
  double Now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepUntil(double seconds) override {
    double wait = seconds - Now();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
};

}  // namespace

FrameClock& FrameClock::Real() {
  static SteadyFrameClock clock;
  return clock;
}

FramePacer::FramePacer(FrameClock& clock, double refreshHz) : _clock(clock), _interval(1.0 / 60.0) {
  SetRefreshRate(refreshHz);
}

void FramePacer::SetRefreshRate(double hz) { _interval = hz >= 1 && hz <= 1000 ? 1.0 / hz : 1.0 / 60.0; }

FramePacer::Frame FramePacer::Begin(bool fixed) {
  Frame f;
  double now = _clock.Now();
  if (!fixed) {
    _fixed = false;
    if (_lastStart >= 0 && now < _lastStart + _interval) {
      _clock.SleepUntil(_lastStart + _interval);
      now = _clock.Now();
    }
    f.dt = _lastStart < 0 ? kFixedFrame : std::clamp(now - _lastStart, 0.0, kMaxFrameSeconds);
    _lastStart = now;
    return f;
  }
  if (!_fixed) {
    _fixed = true;
    _origin = now;
    _fixedFrames = 0;
    _undrawn = 0;
  }
  // Counted from the origin, not from the last start, so late wake-ups do not add up: frame 30 is
  // due 0.5 s after the origin.
  double due = _origin + static_cast<double>(_fixedFrames) * kFixedFrame;
  if (now < due) {
    _clock.SleepUntil(due);
    now = _clock.Now();
  }
  double late = now - due;
  if (late > kMaxLagSeconds) {  // a stall: no burst of catching up afterwards
    _origin = now - static_cast<double>(_fixedFrames) * kFixedFrame;
    late = 0;
  }
  f.dt = kFixedFrame;
  // A frame 20 ms late is over 1/60 s behind and goes undrawn; after four in a row the next is
  // drawn anyway.
  f.draw = late < kFixedFrame || _undrawn >= kMaxUndrawn;
  ++_fixedFrames;
  _lastStart = now;
  return f;
}

void FramePacer::End(bool drawn) {
  _undrawn = drawn ? 0 : _undrawn + 1;
  if (drawn) _clock.Presented();
}

}  // namespace engine
