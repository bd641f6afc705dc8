#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine::detail {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Loop counts stay far from overflow even for a tween driven to absurd times.
constexpr double kMaxLoops = 9.0e15;
// The loop ends one advance walks at most (each writes the value and may call
// back); a loop far shorter than a frame would otherwise walk millions of
// them a frame. The loops skipped before these leave no trace: each writes
// over the last.
constexpr int64_t kMaxLoopEndsPerAdvance = 64;

int64_t FloorLoops(double q) {
  if (!(q > 0)) return 0;
  return static_cast<int64_t>(std::floor(std::min(q, kMaxLoops)));
}

// Loop index and time within that loop at time t of a span of loops of length
// d: the end of a loop belongs to that loop (so a boundary shows its end value).
// n: the whole loops in t (FloorLoops((t + kTweenSlack) / d)).
void Locate(double t, double d, int loops, int64_t n, int64_t& loop, double& local) {
  if (n > 0 && t - static_cast<double>(n) * d <= kTweenSlack) {
    loop = n - 1;
    local = d;
  } else {
    loop = n;
    local = std::clamp(t - static_cast<double>(n) * d, 0.0, d);
  }
  if (loops >= 0 && loop > std::max(loops, 1) - 1) {
    loop = std::max(loops, 1) - 1;
    local = d;
  }
}
// The stops of one pass through a sequence: a frame usually crosses few, so
// they live on the stack unless there are many.
class Stops {
 public:
  void push_back(double t) {
    if (_size < _local.size()) {
      _local[_size++] = t;
      return;
    }
    if (_heap.empty()) _heap.assign(_local.begin(), _local.end());
    _heap.push_back(t);
    ++_size;
  }
  double* begin() { return _heap.empty() ? _local.data() : _heap.data(); }
  double* end() { return begin() + _size; }
  void erase(double* from, double* to) { _size -= static_cast<size_t>(to - from); }

 private:
  std::array<double, 24> _local{};
  std::vector<double> _heap;
  size_t _size = 0;
};
}  // namespace

// ---- TweenCore -----------------------------------------------------------------

TweenCore::TweenCore(TweenManager* m) : manager(m), id(m ? m->NextId() : 0) {}

double TweenCore::FullDuration() const {
  if (loops < 0) return kInfinity;
  return LoopDuration() * std::max(loops, 1);
}

void TweenCore::AddLink(const Object* obj) {
  if (!obj) return;
  TweenLink link{obj->GetInstanceID(), 0, obj->AliveToken()};
  if (auto* c = dynamic_cast<const Component*>(obj); c && c->gameObject())
    link.ownerId = c->gameObject()->GetInstanceID();
  links.push_back(std::move(link));
}

bool TweenCore::LinksAlive() const {
  for (const auto& l : links)
    if (!l.alive || !*l.alive) return false;
  return true;
}

bool TweenCore::LinkedTo(int64_t objectId) const {
  for (const auto& l : links)
    if (l.id == objectId || l.ownerId == objectId) return true;
  return false;
}

bool TweenCore::Fire(const std::function<void()>& cb, uint32_t v) {
  if (!cb) return !Changed(v);
  auto copy = cb;  // the callback may replace or drop its own slot
  copy();
  if (Changed(v)) return false;
  // The callback destroyed what this tween works on: it ends here.
  if (!LinksAlive()) {
    KillNow();
    return false;
  }
  return true;
}

void TweenCore::Mark(double time) const {
  if (manager) manager->MarkEvent(this, time);
}

float TweenCore::Eased(float u) const { return customEase ? customEase(u) : EaseValue(ease, u, overshoot); }

void TweenCore::Tick(double dt) {
  if (killed || !playing || completed || parent) return;
  if (!(dt > 0)) dt = 0;
  elapsed += dt;
  if (elapsed + kTweenSlack < delay) return;
  const uint32_t v = version;
  const double t = std::max(0.0, elapsed - delay);
  if (manager) manager->BeginTick(this, t);
  if (GotoImpl(t, true) && !Changed(v) && completed && autoKill) KillNow();
  if (manager) manager->EndTick();
}

void TweenCore::KillNow() {
  if (killed) return;
  auto keep = shared_from_this();
  std::vector<TweenCore*> tree;
  CollectTree(tree);
  std::vector<TweenCore*> newlyKilled;
  for (TweenCore* n : tree) {
    if (n->killed) continue;
    n->killed = true;
    ++n->version;
    newlyKilled.push_back(n);
  }
  if (!parent && manager) manager->NoteStale();
  // Inner tweens hear of it first, the tween that was killed last.
  for (size_t i = newlyKilled.size(); i-- > 0;) {
    auto cb = std::move(newlyKilled[i]->onKill);
    newlyKilled[i]->onKill = nullptr;
    if (cb) cb();
  }
}

void TweenCore::CompleteNow(bool withCallbacks) {
  if (killed || completed) return;
  auto keep = shared_from_this();
  if (!LinksAlive()) {
    // Its object is gone (and the next update would have said so): no end
    // value to set, and no callback that could reach for the object.
    KillNow();
    return;
  }
  const uint32_t v = ++version;
  // A tween that loops forever finishes the loop it is in.
  const bool forever = loops < 0;
  if (forever) loops = static_cast<int>(std::min<int64_t>(completedLoops + 1, INT_MAX));
  const double full = FullDuration();
  const bool ok = GotoImpl(full, withCallbacks);
  if (forever) loops = -1;
  if (!ok || Changed(v)) return;
  elapsed = delay + full;
  if (!withCallbacks && !Fire(onComplete, v)) return;
  if (!parent && autoKill) KillNow();
}

void TweenCore::Restart(bool includeDelay) {
  if (killed) return;
  ++version;
  RewindImpl();
  elapsed = includeDelay ? 0 : delay;
  playing = true;
}

void TweenCore::Rewind() {
  if (killed) return;
  ++version;
  RewindImpl();
  elapsed = 0;
  playing = false;
}

void TweenCore::Goto(double t, bool andPlay) {
  if (killed) return;
  auto keep = shared_from_this();
  const uint32_t v = ++version;
  const double full = FullDuration();
  if (!(t > 0)) t = 0;
  if (t > full) t = full;
  if (std::isinf(t)) return;
  if (!GotoImpl(t, false) || Changed(v)) return;
  elapsed = delay + t;
  playing = andPlay;
  if (completed && autoKill && !parent) KillNow();
}

// ---- ValueCore -------------------------------------------------------------------

int64_t ValueCore::LoopsDone(double t) const {
  int64_t n = FloorLoops((t + kTweenSlack) / duration);
  if (loops >= 0) n = std::min<int64_t>(n, std::max(loops, 1));
  return n;
}

void ValueCore::ApplyLoop(int64_t loop, double u) {
  if (!LinksAlive()) return;
  if (loopType == LoopType::Yoyo && (loop & 1)) u = 1 - u;
  Apply(Eased(static_cast<float>(u)), loopType == LoopType::Incremental ? loop : 0);
}

void ValueCore::ApplyAt(double t) {
  if (duration <= 0) {
    ApplyLoop(std::max<int64_t>(completedLoops - 1, 0), 1);
    return;
  }
  int64_t loop = 0;
  double local = 0;
  Locate(t, duration, loops, FloorLoops((t + kTweenSlack) / duration), loop, local);
  ApplyLoop(loop, local / duration);
}

bool ValueCore::GotoImpl(double t, bool fire) {
  const uint32_t v = version;
  const double full = FullDuration();
  if (!(t > 0)) t = 0;
  if (t >= full - kTweenSlack) t = full;
  if (!started) {
    started = true;
    if (LinksAlive()) Capture();
    Mark(0);
    if (fire && !Fire(onStart, v)) return false;
  }
  if (position >= 0 && t < position) {
    // Back in time (a yoyo sequence, a Goto): settle at t without callbacks.
    position = t;
    completed = false;
    completedLoops = duration > 0 ? LoopsDone(t) : completedLoops;
    ApplyAt(t);
    return true;
  }
  const int64_t before = completedLoops;
  if (duration <= 0) {
    // Every loop ends as it starts.
    const int64_t target = loops < 0 ? completedLoops + 1 : std::max(loops, 1);
    while (completedLoops < target) {
      ApplyLoop(completedLoops, 1);
      ++completedLoops;
      Mark(0);
      if (fire && !Fire(onStepComplete, v)) return false;
    }
  } else {
    const int64_t whole = FloorLoops((t + kTweenSlack) / duration);
    const int64_t done = loops >= 0 ? std::min<int64_t>(whole, std::max(loops, 1)) : whole;
    if (done - completedLoops > kMaxLoopEndsPerAdvance) completedLoops = done - kMaxLoopEndsPerAdvance;
    while (completedLoops < done) {
      ApplyLoop(completedLoops, 1);
      ++completedLoops;
      Mark(static_cast<double>(completedLoops) * duration);
      if (fire && !Fire(onStepComplete, v)) return false;
    }
    // On a loop's end the value was just written.
    if (completedLoops == before || t - static_cast<double>(completedLoops) * duration > kTweenSlack) {
      int64_t loop = 0;
      double local = 0;
      Locate(t, duration, loops, whole, loop, local);
      ApplyLoop(loop, local / duration);
    }
  }
  position = t;
  Mark(t);
  if (fire && !Fire(onUpdate, v)) return false;
  if (loops >= 0 && completedLoops >= std::max(loops, 1) && !completed) {
    completed = true;
    if (fire && !Fire(onComplete, v)) return false;
  }
  return true;
}

void ValueCore::RewindImpl() {
  if (started && position >= 0) ApplyLoop(0, 0);
  position = -1;
  completedLoops = 0;
  completed = false;
}

// ---- ShakeCore -------------------------------------------------------------------

void ShakeCore::Capture() {
  _origin = getter ? getter() : Vec3{};
  RandomStream& rng = manager->ShakeRandom();
  const double perSecond = std::max(vibrato, 1);
  const int n = std::max(2, static_cast<int>(std::lround(perSecond * duration)));
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  _points.assign(static_cast<size_t>(n) + 1, Vec3{});
  float angle = rng.Range(0.0f, 360.0f);
  for (int i = 1; i < n; ++i) {
    // Each shake swings back across the rest position, give or take the spread.
    if (i > 1) angle += 180.0f + rng.Range(-spread, spread);
    const float f = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
    const float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    _points[static_cast<size_t>(i)] = oneAxis ? Vec3{strength.x * f * c, 0, 0}
                                              : Vec3{strength.x * f * c, strength.y * f * s, 0};
  }
}

void ShakeCore::Apply(float e, int64_t /*increments*/) {
  if (!setter || _points.size() < 2) return;
  if (!(e > 0) || e >= 1) {
    setter(_origin);
    return;
  }
  const int n = static_cast<int>(_points.size()) - 1;
  const float p = e * static_cast<float>(n);
  const int i = std::min(static_cast<int>(p), n - 1);
  const float frac = p - static_cast<float>(i);
  const Vec3 offset = LerpValue(_points[static_cast<size_t>(i)], _points[static_cast<size_t>(i) + 1], frac);
  setter(_origin + offset);
}

// ---- SequenceCore ------------------------------------------------------------------

void SequenceCore::CollectTree(std::vector<TweenCore*>& out) {
  out.push_back(this);
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i].tween) _items[i].tween->CollectTree(out);
}

bool SequenceCore::CanTake(const TweenCore* t) const {
  if (!t || t->killed || t->parent || parent || killed || t == this) return false;
  for (const SequenceCore* p = parent; p; p = p->parent)
    if (p == t) return false;
  return true;
}

void SequenceCore::AddTween(double at, std::shared_ptr<TweenCore> t) {
  t->parent = this;
  if (t->loops < 0) t->loops = 1;  // a sequence has an end: a nested tween loops a finite number of times
  if (t->started) t->RewindImpl();  // it already played on its own: it starts over in here
  t->position = -1;
  t->completed = false;
  t->completedLoops = 0;
  t->elapsed = 0;
  t->playing = true;
  const double start = std::max(0.0, at + t->delay);
  t->delay = 0;
  const double span = t->FullDuration();
  _items.push_back({start, span, std::move(t), {}});
  lastStart = start;
  duration = std::max(duration, start + span);
  if (manager) manager->NoteStale();
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
  at = std::max(0.0, at);
  _items.push_back({at, 0, nullptr, std::move(fn)});
  lastStart = at;
  duration = std::max(duration, at);
}

void SequenceCore::AddInterval(double seconds) {
  lastStart = duration;
  duration += std::max(0.0, seconds);
}

void SequenceCore::PrependInterval(double seconds) {
  seconds = std::max(0.0, seconds);
  for (auto& item : _items) item.start += seconds;
  duration += seconds;
  lastStart += seconds;
}

void SequenceCore::RewindChildren() {
  for (size_t i = _items.size(); i-- > 0;) {
    std::shared_ptr<TweenCore> c = _items[i].tween;
    if (c && !c->killed && c->started) c->RewindImpl();
  }
}

void SequenceCore::RewindImpl() {
  RewindChildren();
  _local = -1;
  position = -1;
  completedLoops = 0;
  completed = false;
}

bool SequenceCore::Advance(size_t index, double target, bool fire, uint32_t v) {
  std::shared_ptr<TweenCore> c = _items[index].tween;  // a copy: callbacks may grow _items
  if (!c || c->killed) return true;
  if (c->position >= 0 && c->position == target) return true;
  if (c->completed && target >= _items[index].span) return true;
  if (!c->LinksAlive()) {
    c->KillNow();
    return !Changed(v);
  }
  c->GotoImpl(target, fire);
  return !Changed(v);
}

// Plays the current loop from local time `from` to `to` (either way). Every
// start and end of an item in between is a stop: first the tweens under way
// reach it (ending ones complete), then what starts there runs, in the order
// it was added. Going backwards, callbacks passed fire too; tweens only rewind.
bool SequenceCore::PlayPass(double from, double to, bool fire) {
  const uint32_t v = version;
  const size_t n = _items.size();  // items added by a callback join from the next pass
  Stops stops;
  if (to >= from) {
    for (size_t i = 0; i < n; ++i) {
      const double s = _items[i].start;
      if (s > from && s <= to + kTweenSlack) stops.push_back(s);
      if (_items[i].tween) {
        const double e = s + _items[i].span;
        if (e > from && e <= to + kTweenSlack) stops.push_back(e);
      }
    }
    stops.push_back(to);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (double b : stops) {
      Mark(_passBack ? _passLoopStart + (duration - b) : _passLoopStart + b);
      for (size_t i = 0; i < n; ++i) {
        if (!_items[i].tween || _items[i].start >= b) continue;
        if (!Advance(i, std::min(b - _items[i].start, _items[i].span), fire, v)) return false;
      }
      for (size_t i = 0; i < n; ++i) {
        if (_items[i].start != b) continue;
        if (_items[i].tween) {
          if (!Advance(i, 0, fire, v)) return false;
        } else if (fire && !Fire(_items[i].callback, v)) {
          return false;
        }
      }
      _local = b;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      const double s = _items[i].start;
      if (s < from && s >= to - kTweenSlack) stops.push_back(s);
      if (_items[i].tween) {
        const double e = s + _items[i].span;
        if (e < from && e >= to - kTweenSlack) stops.push_back(e);
      }
    }
    stops.push_back(to);
    std::sort(stops.begin(), stops.end(), std::greater<>());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (double b : stops) {
      Mark(_passBack ? _passLoopStart + (duration - b) : _passLoopStart + b);
      for (size_t i = n; i-- > 0;) {
        const auto& c = _items[i].tween;
        if (!c) continue;
        const double target = std::clamp(b - _items[i].start, 0.0, _items[i].span);
        if (c->position <= target) continue;
        if (!Advance(i, target, false, v)) return false;
      }
      for (size_t i = n; i-- > 0;) {
        if (_items[i].tween || _items[i].start != b || !fire) continue;
        if (!Fire(_items[i].callback, v)) return false;
      }
      _local = b;
    }
  }
  return true;
}

bool SequenceCore::GotoImpl(double t, bool fire) {
  const uint32_t v = version;
  const double full = FullDuration();
  const double d = duration;
  if (!(t > 0)) t = 0;
  if (t >= full - kTweenSlack) t = full;
  if (!started) {
    started = true;
    Mark(0);
    if (fire && !Fire(onStart, v)) return false;
  }
  if (position >= 0 && t < position) {
    // Back in time: rebuild the state at t from the start, silently.
    RewindChildren();
    _local = -1;
    completed = false;
    int64_t loop = 0;
    double local = 0;
    if (d > 0) Locate(t, d, loops, FloorLoops((t + kTweenSlack) / d), loop, local);
    completedLoops = d > 0 ? FloorLoops((t + kTweenSlack) / d) : 0;
    if (loops >= 0) completedLoops = std::min<int64_t>(completedLoops, std::max(loops, 1));
    _passLoopStart = static_cast<double>(loop) * d;
    _passBack = loopType == LoopType::Yoyo && (loop & 1);
    if (_passBack) local = d - local;
    if (!PlayPass(-1, local, false)) return false;
    position = t;
    return true;
  }
  if (d <= 0) {
    const int64_t target = loops < 0 ? completedLoops + 1 : std::max(loops, 1);
    while (completedLoops < target) {
      if (_local >= 0) {
        RewindChildren();
        _local = -1;
      }
      _passLoopStart = 0;
      _passBack = false;
      if (!PlayPass(-1, 0, fire)) return false;
      ++completedLoops;
      if (fire && !Fire(onStepComplete, v)) return false;
    }
  } else {
    while (loops < 0 || completedLoops < std::max(loops, 1)) {
      const double loopStart = static_cast<double>(completedLoops) * d;
      const bool back = loopType == LoopType::Yoyo && (completedLoops & 1);
      const bool finishes = t + kTweenSlack >= loopStart + d;
      const double local = finishes ? d : std::max(0.0, t - loopStart);
      _passLoopStart = loopStart;
      _passBack = back;
      if (!PlayPass(_local, back ? d - local : local, fire)) return false;
      if (!finishes) break;
      ++completedLoops;
      Mark(loopStart + d);
      if (fire && !Fire(onStepComplete, v)) return false;
      if (loops >= 0 && completedLoops >= std::max(loops, 1)) break;
      if (loopType != LoopType::Yoyo) {
        RewindChildren();
        _local = -1;
      }
    }
  }
  position = t;
  Mark(t);
  if (fire && !Fire(onUpdate, v)) return false;
  if (loops >= 0 && completedLoops >= std::max(loops, 1) && !completed) {
    completed = true;
    if (fire && !Fire(onComplete, v)) return false;
  }
  return true;
}

}  // namespace engine::detail
