/*
 * Lays out tweens, pauses and callbacks on a timeline by handing them to a shared SequenceCore,
 * which tracks the total duration and the start used by joins. The adding methods lock the weak
 * handle first and change nothing if the sequence is gone or already sits inside a parent. They
 * return the handle either way, so a chain of calls can carry on.
 */
#include "engine/tween/Sequence.h"

#include <cassert>

namespace engine {

Sequence Sequence::Create() {
  TweenManager& m = TweenManager::Get();
  auto core = std::make_shared<detail::SequenceCore>(&m);
  m.Add(core);
  // The handle keeps only a weak pointer; the manager's shared one keeps the sequence alive.
  return Sequence(core);
}

Sequence& Sequence::Add(double at, const Tween& tween, bool join) {
  auto core = std::static_pointer_cast<detail::SequenceCore>(Lock());
  auto item = tween.Lock();
  if (!core || !item) return *this;  // a killed sequence or tween: nothing to do
  if (core->parent) return *this;    // laid out inside its own parent already
  // Taking a tween twice, or a sequence into itself, is a mistake in the calling code.
  assert(core->CanTake(item.get()) && "the tween is in a sequence already, or would contain itself");
  // Repeats the asserted test because assert disappears when NDEBUG is defined; the tween is then
  // refused quietly.
  if (!core->CanTake(item.get())) return *this;
  // A join takes lastStart and ignores at, which is why Join can pass 0.
  core->AddTween(join ? core->lastStart : at, std::move(item));
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  auto core = std::static_pointer_cast<detail::SequenceCore>(Lock());
  return Add(core ? core->duration : 0, tween, false);
}

Sequence& Sequence::Join(const Tween& tween) { return Add(0, tween, true); }

Sequence& Sequence::Insert(float seconds, const Tween& tween) { return Add(seconds, tween, false); }

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto core = std::static_pointer_cast<detail::SequenceCore>(Lock()); core && !core->parent)
    core->AddInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto core = std::static_pointer_cast<detail::SequenceCore>(Lock()); core && !core->parent)
    core->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto core = std::static_pointer_cast<detail::SequenceCore>(Lock()); core && !core->parent)
    core->AddCallback(core->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (auto core = std::static_pointer_cast<detail::SequenceCore>(Lock()); core && !core->parent)
    core->AddCallback(seconds, std::move(fn));
  return *this;
}

}  // namespace engine
