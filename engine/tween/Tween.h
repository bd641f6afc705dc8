// Tweens: a value moving from where it is (or a given start) to an end over
// some seconds, advanced by the engine after LateUpdate, on game time unless
// SetUpdate(true). Made by the static functions below, tuned by chaining:
//
//   engine::Tween::Move(transform, {4, 1}, 0.5f).SetEase(engine::Ease::OutBack).SetDelay(0.2f)
//       .OnComplete([] { ... });
//
// A tween made during a frame's updates plays that frame's time. One made by
// a tween's own callback (OnComplete, a sequence's callback) starts at the
// moment of that event: it moves from the next frame on, credited with the
// rest of this one, so chains of tweens keep their total length.
//
// A tween on a transform (or any target object) is killed when that object is
// destroyed and never touches it afterwards. The handle stays safe to use
// after the tween is gone: it then does nothing.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenControl.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Transform;

class Tween : public TweenControl<Tween> {
 public:
  Tween() = default;
  // A sequence seen as a plain tween (to append it to another sequence).
  Tween(const Sequence& sequence);  // NOLINT: implicit like a base handle

  // The end given is a change from the start value, read when the tween
  // starts. Only before it starts.
  Tween& SetRelative(bool relative = true) {
    if (auto c = Lock(); c && !c->started) c->SetRelative(relative);
    return *this;
  }

  // ---- values of anything
  // A float from `from` to `to`; setter gets every value on the way.
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                     const Object* target = nullptr);
  // A value read by getter when the tween starts, moved to end through setter.
  // With a target, the tween dies with it and getter/setter are never called
  // once it is destroyed. T: float, Vec2, Vec3 or Color.
  template <detail::Tweenable T, class Get, class Set>
    requires std::convertible_to<std::invoke_result_t<Get&>, T> && std::invocable<Set&, const T&>
  static Tween To(Get getter, Set setter, T end, float duration, const Object* target = nullptr) {
    auto core = NewCore<detail::Tweener<T>>(duration, target);
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->target = end;
    return Tween(core);
  }

  // ---- transforms (world position, or local position: relative to the parent)
  static Tween Move(Transform* t, Vec3 end, float duration);
  static Tween MoveX(Transform* t, float x, float duration);
  static Tween MoveY(Transform* t, float y, float duration);
  static Tween LocalMove(Transform* t, Vec3 end, float duration);
  static Tween LocalMoveX(Transform* t, float x, float duration);
  static Tween LocalMoveY(Transform* t, float y, float duration);
  // Rotation in degrees about the view axis. Rotate works on the world
  // rotation, LocalRotate on the local one; the two add modes choose for
  // themselves (WorldAxisAdd: world, LocalAxisAdd: local).
  static Tween Rotate(Transform* t, float degrees, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, float degrees, float duration, RotateMode mode = RotateMode::Fast);
  // Local scale (a float: the same on every axis).
  static Tween Scale(Transform* t, Vec3 end, float duration);
  static Tween Scale(Transform* t, float end, float duration);
  static Tween ScaleX(Transform* t, float x, float duration);
  static Tween ScaleY(Transform* t, float y, float duration);

  // ---- shakes: random swings around the current value that end exactly on
  // it. strength: the largest swing on each axis; vibrato: swings per second;
  // randomness: 0 to 180 degrees of change of direction between swings;
  // fadeOut: swings shrink towards the end. Linear unless SetEase.
  static Tween ShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
  static Tween ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
  static Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  // Any Vec3 value (only x and y move).
  static Tween Shake(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, float duration,
                     Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true,
                     const Object* target = nullptr);

  // ---- UI elements
  // The alpha of a Graphic's colour (Image, Text) or of a CanvasGroup.
  static Tween Fade(Graphic* g, float alpha, float duration);
  static Tween Fade(CanvasGroup* group, float alpha, float duration);
  static Tween ColorTo(Graphic* g, Color end, float duration);
  // The anchored position of a RectTransform (reference-view pixels, y up).
  static Tween AnchorPos(RectTransform* r, Vec2 end, float duration);
  static Tween AnchorPosX(RectTransform* r, float x, float duration);
  static Tween AnchorPosY(RectTransform* r, float y, float duration);

  // ---- all tweens of the current engine
  // Kills the tweens whose target (or SetLink) is obj, and for a GameObject
  // those of its components too, tweens inside sequences included; with
  // complete, they jump to their end first. Returns how many were killed.
  static int KillTweensOf(const Object* obj, bool complete = false);
  // Completes the top-level tweens of obj (as Complete()); returns how many.
  static int CompleteTweensOf(const Object* obj);
  static int KillAll(bool complete = false);
  // Alive tweens of obj, nested ones included.
  static int CountOf(const Object* obj);
  static bool IsTweening(const Object* obj) { return CountOf(obj) > 0; }
  // Top-level tweens and sequences alive (paused and kept-finished ones too),
  // and those of them playing.
  static size_t ActiveCount();
  static size_t PlayingCount();

 private:
  friend class Sequence;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenControl(std::move(core)) {}

  template <class Core>
  static std::shared_ptr<Core> NewCore(float duration, const Object* target) {
    TweenManager& m = TweenManager::Get();
    auto core = std::make_shared<Core>(&m);
    core->duration = duration > 0 ? duration : 0;  // also turns NaN into 0
    core->AddLink(target);
    m.Add(core);
    return core;
  }
  static Tween Transform3(Transform* t, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
                          float duration);
  static Tween Transform1(Transform* t, std::function<float()> get, std::function<void(const float&)> set,
                          float end, float duration);
  static Tween MakeRotation(Transform* t, bool world, float degrees, float duration, RotateMode mode);
};

}  // namespace engine
