// The tweens of one engine: created on the first tween, it advances every
// running tween in the frame's Tweens phase and answers for them as a whole
// (kill by target, counts).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace engine {

class Object;
namespace detail {
class TweenCore;
}

class TweenManager final : public EngineExtension {
 public:
  TweenManager();
  ~TweenManager() override;

  // The manager of the current engine (created, with its frame hook, on first use).
  static TweenManager& Get();

  void Add(std::shared_ptr<detail::TweenCore> core);
  // One step of every playing top-level tween: game time or real time each.
  void Update();

  // Tweens and sequences that are alive, paused or finished-and-kept
  // included (tweens inside sequences count as part of their sequence).
  size_t ActiveCount() const;
  // Those of them that are playing: not paused, not finished.
  size_t PlayingCount() const;
  // Alive tweens linked to obj (its target or SetLink), nested ones included.
  int CountOf(const Object* obj) const;
  // Kills the tweens linked to obj (for a GameObject, also those of its
  // components), completing them first when asked. Returns how many.
  int KillTweensOf(const Object* obj, bool complete);
  int CompleteTweensOf(const Object* obj);
  int KillAll(bool complete);

  uint64_t NextId() { return _nextId++; }
  // Shakes draw from their own stream, so effects never shift the game's
  // draws; it starts again with each round (a level start).
  RandomStream& ShakeRandom() {
    _shakeRandom.FollowRounds(kShakeSeed);
    return _shakeRandom;
  }
  // A top-level tween was killed or moved into a sequence: its entry is stale.
  void NoteStale();

  // Chained timing. While a tween is advanced, the time of the event being
  // reported (a loop's end, a sequence's callback) is known; a tween made by
  // that callback is credited with the rest of the frame after it, so a chain
  // of tweens keeps its total length instead of losing part of a frame per link.
  void BeginTick(const detail::TweenCore* core, double frameEnd);
  void EndTick() { _ticking = nullptr; }
  // time: on the ticking tween's own timeline (ignored for any other tween).
  void MarkEvent(const detail::TweenCore* core, double time) {
    if (core == _ticking) _eventTime = time;
  }

 private:
  template <class Fn>
  int ForEachLinked(const Object* obj, Fn&& fn);
  void Compact();

  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
  int _iterating = 0;  // >0 while a loop over _tweens runs (no compaction then)
  const detail::TweenCore* _ticking = nullptr;
  double _frameEnd = 0, _eventTime = 0;
  size_t _stale = 0;
  uint64_t _nextId = 1;
  static constexpr uint64_t kShakeSeed = 0x5a4e;
  RandomStream _shakeRandom{kShakeSeed};
};

}  // namespace engine
