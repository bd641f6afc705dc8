/*
 * Creates tweens by filling a core with a setter, an end value and either a getter or a fixed
 * start, and returns a light handle to that core. The transform methods supply lambdas for one
 * property and pass through Transform1, Transform3 or Shake, which also link the tween to its
 * transform. The static functions at the end forward to the TweenManager.
 */
#include "engine/tween/Tween.h"

#include <cassert>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"

namespace engine {

// Shares the sequence's core instead of copying it, so the new handle controls the sequence
// itself. This is how a sequence can be passed where a Tween is expected, for example to Append.
Tween::Tween(const Sequence& sequence) : TweenControl(sequence._core) {}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter, const Object* target) {
  auto core = NewCore<detail::Tweener<float>>(duration, target);
  core->start = from;
  core->target = to;
  // There is no getter to read a start from, so the given one is marked as set.
  core->hasFrom = true;
  // Calling an empty std::function throws, so the wrapper lets a tween without a setter run for
  // its timing alone.
  core->setter = [set = std::move(setter)](const float& v) {
    if (set) set(v);
  };
  return Tween(core);
}

Tween Tween::Transform3(Transform* t, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
                        float duration) {
  assert(t && "a transform tween needs a transform");
  // With asserts compiled out, a null transform gives an empty handle, whose Lock returns null.
  if (!t) return {};
  // t is also passed as the target: that link is what lets the getter and setter hold it as a raw
  // pointer. No start is set here, since the getter is there to supply it.
  auto core = NewCore<detail::Tweener<Vec3>>(duration, t);
  core->getter = std::move(get);
  core->setter = std::move(set);
  core->target = end;
  return Tween(core);
}

Tween Tween::Transform1(Transform* t, std::function<float()> get, std::function<void(const float&)> set, float end,
                        float duration) {
  assert(t && "a transform tween needs a transform");
  if (!t) return {};
  auto core = NewCore<detail::Tweener<float>>(duration, t);
  core->getter = std::move(get);
  core->setter = std::move(set);
  core->target = end;
  return Tween(core);
}

// The getters and setters below hold a raw transform: the tween is linked to
// it and calls them only while it is alive.

Tween Tween::Move(Transform* t, Vec3 end, float duration) {
  return Transform3(
      t, [t] { return t->position(); }, [t](const Vec3& v) { t->SetPosition(v); }, end, duration);
}

Tween Tween::MoveX(Transform* t, float x, float duration) {
  return Transform1(
      t, [t] { return t->position().x; },
      [t](const float& v) {
        // Reads the position afresh at each step and replaces only x, so a tween or other code
        // that moves y at the same time is not overwritten.
        Vec3 p = t->position();
        p.x = v;
        t->SetPosition(p);
      },
      x, duration);
}

Tween Tween::MoveY(Transform* t, float y, float duration) {
  return Transform1(
      t, [t] { return t->position().y; },
      [t](const float& v) {
        Vec3 p = t->position();
        p.y = v;
        t->SetPosition(p);
      },
      y, duration);
}

Tween Tween::LocalMove(Transform* t, Vec3 end, float duration) {
  return Transform3(
      t, [t] { return t->localPosition; }, [t](const Vec3& v) { t->localPosition = v; }, end, duration);
}

Tween Tween::LocalMoveX(Transform* t, float x, float duration) {
  return Transform1(
      t, [t] { return t->localPosition.x; }, [t](const float& v) { t->localPosition.x = v; }, x, duration);
}

Tween Tween::LocalMoveY(Transform* t, float y, float duration) {
  return Transform1(
      t, [t] { return t->localPosition.y; }, [t](const float& v) { t->localPosition.y = v; }, y, duration);
}

// The two AxisAdd modes choose the space themselves and override world: Rotate with LocalAxisAdd
// turns the local rotation. In the other modes the caller's choice stands.
Tween Tween::MakeRotation(Transform* t, bool world, float degrees, float duration, RotateMode mode) {
  if (mode == RotateMode::WorldAxisAdd) world = true;
  if (mode == RotateMode::LocalAxisAdd) world = false;
  Tween tween = world ? Transform1(
                            t, [t] { return t->rotation(); }, [t](const float& v) { t->SetRotation(v); }, degrees,
                            duration)
                      : Transform1(
                            t, [t] { return t->localRotation; }, [t](const float& v) { t->localRotation = v; },
                            degrees, duration);
  // The cast fits because both branches go through Transform1, which makes a Tweener<float>. It is
  // null when t was null.
  auto core = std::static_pointer_cast<detail::Tweener<float>>(tween.Lock());
  if (!core) return tween;
  // Marks degrees as an amount to turn by instead of an angle to reach.
  if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) core->relative = true;
  if (mode == RotateMode::Fast) {
    // From 350 to 10 the difference is -340 and its remainder 20, so the start becomes -10 and the
    // object turns 20 degrees forward instead of 340 back. Whole turns drop out: from 0 to 720 the
    // remainder is 0, the start becomes 720 and nothing turns. Modes other than Fast do not get
    // this adjustment.
    core->adjust = [](float& start, float& end) {
      // The start is taken as the same direction on screen, within half a
      // turn of the end: the short way round, landing on the angle given.
      start = end - std::remainder(end - start, 360.0f);
    };
  }
  return tween;
}

Tween Tween::Rotate(Transform* t, float degrees, float duration, RotateMode mode) {
  return MakeRotation(t, true, degrees, duration, mode);
}

Tween Tween::LocalRotate(Transform* t, float degrees, float duration, RotateMode mode) {
  return MakeRotation(t, false, degrees, duration, mode);
}

Tween Tween::Scale(Transform* t, Vec3 end, float duration) {
  return Transform3(
      t, [t] { return t->localScale; }, [t](const Vec3& v) { t->localScale = v; }, end, duration);
}

Tween Tween::Scale(Transform* t, float end, float duration) { return Scale(t, Vec3{end, end, end}, duration); }

Tween Tween::ScaleX(Transform* t, float x, float duration) {
  return Transform1(
      t, [t] { return t->localScale.x; }, [t](const float& v) { t->localScale.x = v; }, x, duration);
}

Tween Tween::ScaleY(Transform* t, float y, float duration) {
  return Transform1(
      t, [t] { return t->localScale.y; }, [t](const float& v) { t->localScale.y = v; }, y, duration);
}

Tween Tween::Shake(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, float duration,
                   Vec3 strength, int vibrato, float randomness, bool fadeOut, const Object* target) {
  auto core = NewCore<detail::ShakeCore>(duration, target);
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->strength = strength;
  core->vibrato = vibrato;
  core->randomness = randomness;
  core->fadeOut = fadeOut;
  // Replaces the default ease, OutQuad, so that time runs evenly through the shake.
  core->ease = Ease::Linear;
  return Tween(core);
}

Tween Tween::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  // A single strength shakes x and y equally and leaves z alone.
  return ShakeScale(t, duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

Tween Tween::ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  assert(t && "a transform tween needs a transform");
  if (!t) return {};
  // Passes t as the target for the same reason as the transform tweens: the lambdas hold it as a
  // raw pointer.
  return Shake([t] { return t->localScale; }, [t](const Vec3& v) { t->localScale = v; }, duration, strength, vibrato,
               randomness, fadeOut, t);
}

Tween Tween::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
  assert(t && "a transform tween needs a transform");
  if (!t) return {};
  return Shake([t] { return t->localPosition; }, [t](const Vec3& v) { t->localPosition = v; }, duration,
               Vec3{strength, strength, 0}, vibrato, randomness, fadeOut, t);
}

Tween Tween::ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
  assert(t && "a transform tween needs a transform");
  if (!t) return {};
  // The angle travels in the x of a Vec3 so that rotation can share the shake code; y and z are
  // read as 0 and dropped again by the setter.
  Tween tween = Shake([t] { return Vec3{t->localRotation, 0, 0}; }, [t](const Vec3& v) { t->localRotation = v.x; },
                      duration, Vec3{strength, 0, 0}, vibrato, randomness, fadeOut, t);
  // Tells the core that only x carries a value. The cast fits because Shake creates a ShakeCore.
  if (auto c = std::static_pointer_cast<detail::ShakeCore>(tween.Lock())) c->oneAxis = true;
  return tween;
}

// Without a current engine there is no manager to ask, so this returns 0 and does nothing, for
// example when a destructor calls it after the engine is gone. The functions below follow the same
// rule.
int Tween::KillTweensOf(const Object* obj, bool complete) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().KillTweensOf(obj, complete);
}

int Tween::CompleteTweensOf(const Object* obj) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().CompleteTweensOf(obj);
}

int Tween::KillAll(bool complete) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().KillAll(complete);
}

int Tween::CountOf(const Object* obj) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().CountOf(obj);
}

size_t Tween::ActiveCount() { return Engine::HasCurrent() ? TweenManager::Get().ActiveCount() : 0; }

size_t Tween::PlayingCount() { return Engine::HasCurrent() ? TweenManager::Get().PlayingCount() : 0; }

}  // namespace engine
