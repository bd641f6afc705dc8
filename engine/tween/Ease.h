// Easing curves: how a tween's progress (0 to 1 in time) maps to progress in
// value. Back curves overshoot by the given amount (1.70158 gives about 10%).
#pragma once

#include <functional>

namespace engine {

// Stored as an integer in template files, so new members go at the end.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, InOutBack };

// A custom curve: takes time progress in [0, 1], returns value progress
// (0 at 0 and 1 at 1 for the value to land exactly on its ends).
using EaseFunction = std::function<float(float)>;

constexpr float kDefaultOvershoot = 1.70158f;
// The ease of a tween that sets none.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Value progress of `ease` at time progress t (clamped to [0, 1]).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
