// Routines: C++20 coroutines owned by a behaviour, resumed by the frame loop
// when what they wait for has come (seconds of game or real time, the next
// frame, the end of the frame, a condition).
//
//   engine::Routine Blink() {
//     for (;;) { co_await engine::WaitForSeconds{2}; node->SetActive(!node->activeSelf()); }
//   }
//   StartRoutine(Blink());
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { Frame, GameSeconds, RealSeconds, EndOfFrame, Until };
  Kind kind = Kind::Frame;
  double seconds = 0;  // for the two Seconds kinds: how long, counted from the moment of waiting
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  HandleType Release() { return std::exchange(_h, {}); }
  explicit operator bool() const { return static_cast<bool>(_h); }

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  HandleType _h;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitForSeconds{s}: s seconds of game time (scaled by Time::timeScale).
struct WaitForSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::GameSeconds, seconds, {}}}; }
};
// co_await WaitForSecondsRealtime{s}: s seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::RealSeconds, seconds, {}}}; }
};
// co_await NextFrame{}: resumes in the routine phase of the next frame.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Frame, 0, {}}}; }
};
// co_await WaitForEndOfFrame{}: resumes after this frame was drawn.
struct WaitForEndOfFrame {
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::EndOfFrame, 0, {}}}; }
};
// co_await WaitUntil{pred}: checked once a frame, in the routine phase.
struct WaitUntil {
  std::function<bool()> pred;
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Until, 0, pred}}; }
};

// Identifies a started routine or timer, for stopping it.
struct RoutineId {
  long long value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

enum class TimeKind { Game, Real };

}  // namespace engine
