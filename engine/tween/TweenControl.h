// What every tween handle offers (Tween and Sequence): chainable settings,
// callbacks, control and queries. A handle is a small value; once its tween is
// killed (or finished with auto-kill on) every call does nothing and every
// query answers as for no tween.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Object;
class Tween;
class Sequence;

template <class Self>
class TweenControl {
 public:
  // ---- settings (chainable). Timing settings of a tween already inside a
  // sequence are ignored: the sequence has laid out its time.

  Self& SetEase(Ease e, float overshoot = kDefaultOvershoot) {
    if (auto c = Lock()) {
      c->ease = e;
      c->overshoot = overshoot;
      c->customEase = nullptr;
    }
    return self();
  }
  Self& SetEase(EaseFunction curve) {
    if (auto c = Lock()) c->customEase = std::move(curve);
    return self();
  }
  // Seconds before the first loop starts (the start value is read then).
  Self& SetDelay(float seconds) {
    if (auto c = Lock(); c && !c->parent) c->delay = seconds > 0 ? seconds : 0;
    return self();
  }
  // loops: how many times it plays (0 and 1 both mean once); -1 forever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (auto c = Lock(); c && !c->parent) {
      c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c->loopType = type;
    }
    return self();
  }
  // On (the default): killed as soon as it completes. Off: kept, finished,
  // so that it can be restarted; kill it when done with it.
  Self& SetAutoKill(bool autoKill) {
    if (auto c = Lock()) c->autoKill = autoKill;
    return self();
  }
  // true: runs on real time (unscaledDeltaTime), unaffected by Time::timeScale.
  Self& SetUpdate(bool realTime) {
    if (auto c = Lock(); c && !c->parent) c->realTime = realTime;
    return self();
  }
  Self& SetTimeKind(TimeKind kind) { return SetUpdate(kind == TimeKind::Real); }
  // Ties the tween to obj: killed when obj is destroyed, and found by
  // Tween::KillTweensOf(obj).
  Self& SetLink(const Object* obj) {
    if (auto c = Lock()) c->AddLink(obj);
    return self();
  }

  // ---- callbacks (one of each; setting one replaces it)
  Self& OnStart(std::function<void()> fn) { return Set(&detail::TweenCore::onStart, std::move(fn)); }
  Self& OnUpdate(std::function<void()> fn) { return Set(&detail::TweenCore::onUpdate, std::move(fn)); }
  // After each loop, the last one included (before OnComplete).
  Self& OnStepComplete(std::function<void()> fn) { return Set(&detail::TweenCore::onStepComplete, std::move(fn)); }
  Self& OnComplete(std::function<void()> fn) { return Set(&detail::TweenCore::onComplete, std::move(fn)); }
  // When it is killed, whatever the reason (after OnComplete when it completed).
  Self& OnKill(std::function<void()> fn) { return Set(&detail::TweenCore::onKill, std::move(fn)); }

  // ---- control. Only Kill acts on a tween inside a sequence (it then stops
  // touching its target while the sequence plays on).

  // complete: first jump to the end, as Complete() does.
  void Kill(bool complete = false) const {
    if (auto c = Lock()) {
      if (complete && !c->parent) c->CompleteNow(false);
      c->KillNow();
    }
  }
  // Jumps to the end value and fires OnComplete. withCallbacks: also the
  // callbacks on the way (a sequence's inner callbacks, OnStepComplete).
  // A tween that loops forever finishes the loop under way.
  void Complete(bool withCallbacks = false) const {
    if (auto c = Top()) c->CompleteNow(withCallbacks);
  }
  void Pause() const {
    if (auto c = Top()) c->playing = false;
  }
  void Play() const {
    if (auto c = Top()) c->playing = true;
  }
  void TogglePause() const {
    if (auto c = Top()) c->playing = !c->playing;
  }
  // Back to the start values and playing again (also a finished tween kept
  // by SetAutoKill(false)); the start values read at the first start stay.
  void Restart(bool includeDelay = true) const {
    if (auto c = Top()) c->Restart(includeDelay);
  }
  // Back to the start values, paused.
  void Rewind() const {
    if (auto c = Top()) c->Rewind();
  }
  // Sets the state at `seconds` of its span (loops included, delay not)
  // without callbacks; paused unless andPlay.
  void Goto(float seconds, bool andPlay = false) const {
    if (auto c = Top()) c->Goto(seconds, andPlay);
  }

  // ---- queries
  // Not killed.
  bool IsActive() const { return Lock() != nullptr; }
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const {
    auto c = Lock();
    return c && c->playing && !c->completed;
  }
  bool IsComplete() const {
    auto c = Lock();
    return c && c->completed;
  }
  // Seconds of one loop, or of all loops (infinite when it loops forever).
  float Duration(bool includeLoops = true) const {
    auto c = Lock();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->FullDuration() : c->LoopDuration());
  }
  // Seconds played after the delay, over all loops.
  float Elapsed() const {
    auto c = Lock();
    return c && c->position > 0 ? static_cast<float>(c->position) : 0.0f;
  }
  int CompletedLoops() const {
    auto c = Lock();
    return c ? static_cast<int>(c->completedLoops) : 0;
  }
  // Stable for the tween's life and never reused; 0 for no tween.
  uint64_t Id() const {
    auto c = Lock();
    return c ? c->id : 0;
  }

 protected:
  friend class Tween;
  friend class Sequence;
  TweenControl() = default;
  explicit TweenControl(std::weak_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

  std::shared_ptr<detail::TweenCore> Lock() const {
    auto c = _core.lock();
    return c && !c->killed ? c : nullptr;
  }
  // The tween when it is alive and not inside a sequence.
  std::shared_ptr<detail::TweenCore> Top() const {
    auto c = Lock();
    return c && !c->parent ? c : nullptr;
  }
  Self& self() { return static_cast<Self&>(*this); }
  Self& Set(std::function<void()> detail::TweenCore::*slot, std::function<void()> fn) {
    if (auto c = Lock()) (*c).*slot = std::move(fn);
    return self();
  }

  std::weak_ptr<detail::TweenCore> _core;
};

}  // namespace engine
