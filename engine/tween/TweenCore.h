// The nodes behind the tween handles: a value tween, a shake and a sequence,
// and the timeline logic they share (delay, loops, callbacks). Game code uses
// Tween and Sequence; this header is what they are built from.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Object;
class TweenManager;

namespace detail {

// Times within this much of a boundary count as on it (sums of 1/60 s drift).
constexpr double kTweenSlack = 1e-6;

// An object a tween depends on. Once it is destroyed the tween is killed and
// never calls its getter or setter again.
struct TweenLink {
  int64_t id = 0;       // the object's instance id
  int64_t ownerId = 0;  // for a component: the id of its GameObject
  std::shared_ptr<const bool> alive;
};

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  explicit TweenCore(TweenManager* manager);
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // ---- settings
  double duration = 0;  // one loop, seconds
  double delay = 0;     // before the first loop (top-level tweens only)
  int loops = 1;        // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultOvershoot;
  EaseFunction customEase;
  bool autoKill = true;
  bool realTime = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::vector<TweenLink> links;

  // ---- state
  TweenManager* const manager;
  const uint64_t id;
  SequenceCore* parent = nullptr;  // the sequence that drives this one, if any
  bool killed = false;
  bool started = false;    // start values captured, OnStart fired
  bool completed = false;  // every loop played (a tween kept by SetAutoKill(false))
  bool playing = true;     // not paused
  double elapsed = 0;      // top level: seconds played, delay included
  double position = -1;    // seconds into the whole span (delay excluded); -1 before the start
  int64_t completedLoops = 0;
  uint32_t version = 0;    // bumped by every jump (kill, complete, restart, goto)

  // One loop, and all loops (infinite when it loops forever).
  virtual double LoopDuration() const { return duration; }
  double FullDuration() const;
  void AddLink(const Object* obj);
  bool LinksAlive() const;
  // Linked to obj, or to a component of obj when obj is a GameObject.
  bool LinkedTo(int64_t objectId) const;
  virtual void SetRelative(bool) {}
  // This node and every node it drives, parents before children.
  virtual void CollectTree(std::vector<TweenCore*>& out) { out.push_back(this); }

  // Moves to time t of the whole span, applying values; fires callbacks on
  // the way when `fire`. False when a callback jumped or killed this tween
  // meanwhile (the caller must then stop).
  virtual bool GotoImpl(double t, bool fire) = 0;
  // Back to the start values (when it ever started), before the first loop.
  virtual void RewindImpl() = 0;

  // ---- operations of the handles and the manager
  void Tick(double dt);
  void KillNow();
  void CompleteNow(bool withCallbacks);
  void Restart(bool includeDelay);
  void Rewind();
  void Goto(double t, bool andPlay);

 protected:
  bool Changed(uint32_t v) const { return killed || version != v; }
  // The callbacks about to fire belong to this time of the tween's timeline.
  void Mark(double time) const;
  // Calls cb (a copy: it may replace itself); false when that changed this tween.
  bool Fire(const std::function<void()>& cb, uint32_t v);
  float Eased(float u) const;
};

// A tween of a value: start and end, loops, ease. Subclasses capture the start
// and write the value.
class ValueCore : public TweenCore {
 public:
  using TweenCore::TweenCore;
  bool GotoImpl(double t, bool fire) override;
  void RewindImpl() override;

 protected:
  // Reads the start value (links are alive).
  virtual void Capture() = 0;
  // Writes the value at eased progress e of the loop, `increments` whole
  // changes past the start (incremental loops). Links are alive.
  virtual void Apply(float e, int64_t increments) = 0;

 private:
  int64_t LoopsDone(double t) const;
  void ApplyAt(double t);
  void ApplyLoop(int64_t loop, double u);
};

inline float LerpValue(float a, float b, float k) { return a + (b - a) * k; }
inline Vec2 LerpValue(Vec2 a, Vec2 b, float k) { return a + (b - a) * k; }
inline Vec3 LerpValue(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }
inline Color LerpValue(Color a, Color b, float k) {
  return {LerpValue(a.r, b.r, k), LerpValue(a.g, b.g, k), LerpValue(a.b, b.b, k), LerpValue(a.a, b.a, k)};
}
inline float AddValue(float a, float b) { return a + b; }
inline Vec2 AddValue(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 AddValue(Vec3 a, Vec3 b) { return a + b; }
inline Color AddValue(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <class T>
concept Tweenable = requires(T a, T b, float k) {
  { LerpValue(a, b, k) } -> std::same_as<T>;
  { AddValue(a, b) } -> std::same_as<T>;
};

template <Tweenable T>
class Tweener final : public ValueCore {
 public:
  using ValueCore::ValueCore;
  std::function<T()> getter;               // reads the start value (unless hasFrom)
  std::function<void(const T&)> setter;
  T start{}, target{}, end{};              // target: the end as given (relative: the change)
  bool hasFrom = false;
  bool relative = false;
  std::function<void(T& start, T& end)> adjust;  // after capture (the shortest way round)

  void SetRelative(bool r) override { relative = r; }

 protected:
  void Capture() override {
    if (!hasFrom && getter) start = getter();
    end = relative ? AddValue(start, target) : target;
    if (adjust) adjust(start, end);
  }
  void Apply(float e, int64_t increments) override {
    if (!setter) return;
    if (increments == 0 && e == 1.0f) {
      setter(end);  // lands exactly on the end
    } else if (increments == 0 && e == 0.0f) {
      setter(start);
    } else {
      setter(LerpValue(start, end, static_cast<float>(increments) + e));
    }
  }
};

// A shake: the value jumps between random offsets around where it was, and
// ends exactly there. Offsets lie in the view plane (x and y), each within
// strength on its axis.
class ShakeCore final : public ValueCore {
 public:
  using ValueCore::ValueCore;
  std::function<Vec3()> getter;
  std::function<void(const Vec3&)> setter;
  Vec3 strength{1, 1, 0};
  int vibrato = 10;         // shakes per second
  float randomness = 90;    // degrees of change of direction from one shake to the next, 0 to 180
  bool fadeOut = true;      // shakes weaken towards the end
  bool oneAxis = false;     // only x moves (an angle)

 protected:
  void Capture() override;
  void Apply(float e, int64_t increments) override;

 private:
  Vec3 _origin;
  std::vector<Vec3> _points;  // offsets; the first and the last are zero
};

class SequenceCore final : public TweenCore {
 public:
  using TweenCore::TweenCore;
  struct Item {
    double start = 0;
    double span = 0;                    // the tween's whole length; 0 for a callback
    std::shared_ptr<TweenCore> tween;   // or
    std::function<void()> callback;
  };

  double LoopDuration() const override { return duration; }
  void CollectTree(std::vector<TweenCore*>& out) override;
  bool GotoImpl(double t, bool fire) override;
  void RewindImpl() override;

  // Building. False when the tween cannot be taken (killed, already in a
  // sequence, or this sequence itself or one that contains it).
  bool CanTake(const TweenCore* t) const;
  void AddTween(double at, std::shared_ptr<TweenCore> t);
  void AddCallback(double at, std::function<void()> fn);
  void AddInterval(double seconds);
  void PrependInterval(double seconds);
  double lastStart = 0;  // where the item added last starts (Join)

 private:
  bool PlayPass(double from, double to, bool fire);
  void RewindChildren();
  bool Advance(size_t index, double target, bool fire, uint32_t v);

  std::vector<Item> _items;
  double _local = -1;  // time within the current loop; -1 before its start
  // Where the loop being played starts on the sequence's timeline, and whether
  // it plays backwards (a yoyo's odd loops).
  double _passLoopStart = 0;
  bool _passBack = false;
};

}  // namespace detail
}  // namespace engine
