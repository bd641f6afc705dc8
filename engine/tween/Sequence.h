// Sequences: tweens, callbacks and pauses laid out on one timeline that plays
// as a tween of its own (delay, loops, callbacks, kill, complete, restart):
//
//   auto s = engine::Sequence::Create();
//   s.Append(engine::Tween::MoveX(t, 2, 0.5f)).AppendInterval(1).AppendCallback([] { ... }).SetLoops(3);
//
// A tween put into a sequence belongs to it: its delay becomes its offset in
// the sequence, a forever-looping tween plays its loops once, and only Kill
// still acts on it directly. Items are laid out when added; a sequence inside
// another one takes no more items. Loops restart or yoyo; an incremental loop
// type plays as restart (each tween inside knows its own change, the sequence
// does not).
#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public TweenControl<Sequence> {
 public:
  Sequence() = default;
  // An empty sequence, playing: fill it before the next tween update (an
  // empty sequence completes at once).
  static Sequence Create();

  // At the end of what is there.
  Sequence& Append(const Tween& tween);
  // Starting together with the item added last.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the start of the sequence.
  Sequence& Insert(float seconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything there is later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);

 private:
  friend class Tween;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenControl(std::move(core)) {}
  Sequence& Add(double at, const Tween& tween, bool join);
};

}  // namespace engine
