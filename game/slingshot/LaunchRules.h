// The rules of a pull and a launch, in one place for the slingshot, the ball,
// the "shot" script command, the level solver's model and the level tools:
// the speed a pull gives, the preview that decides whether it fires, the
// pouch's spring back, the length of a turn and the scripted pull's timeline.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace LaunchRules {

// Launch speed per unit of pull, and its cap (reached at the longest pull).
inline constexpr float kSpeedPerUnit = 10;
inline constexpr float kMaxSpeed = 25;
inline constexpr float kMaxPull = kMaxSpeed / kSpeedPerUnit;  // 2.5 units
// Preview points per unit of launch speed; a pull fires when its preview has
// more than kMaxPointsThatDoNotFire points.
inline constexpr float kPointsPerSpeed = 0.3f;
inline constexpr int kMaxPointsThatDoNotFire = 3;
// The shortest pull that fires: 3.5 points (a half, rounded to even: 4) at 7/6 units.
inline constexpr float kShortestFiringPull = (kMaxPointsThatDoNotFire + 0.5f) / kPointsPerSpeed / kSpeedPerUnit;
// The preview's points are this far apart in time of flight (seconds).
inline constexpr float kPreviewStep = 0.05f;
// After the release the pouch (and the frame's tilt) goes this share of the
// remaining way back each frame; the ball leaves once the pouch is this close.
inline constexpr float kSpringBack = 0.5f;
inline constexpr float kLaunchDistance = 0.1f;
// A turn ends this long after the launch, or after the ball first touches the ground.
inline constexpr float kTurnSeconds = 7;
inline constexpr float kAfterGroundSeconds = 2;
// Shots beyond a level's par: par + 3 balls.
inline constexpr int kExtraShots = 3;
// The scripted pull ("shot DX DY"): press on the ball, drag out over
// kDragFrames frames, let go on the frame after the next.
inline constexpr int kDragFrames = 18;

// The launch speed of a pull of `distance` units.
inline float SpeedOf(float distance) { return std::min(kSpeedPerUnit * distance, kMaxSpeed); }
// Points of the trajectory preview for a launch speed: speed x 0.3 rounded to
// the nearest integer, halves to even.
inline int PreviewLength(float speed) { return engine::Mathf::RoundToInt(speed * kPointsPerSpeed); }
inline bool Fires(int previewLength) { return previewLength > kMaxPointsThatDoNotFire; }
// The frame's tilt for a pull (degrees about the view axis): it leans by the
// pull's strength, towards the side it is pulled to.
inline float FrameTilt(float euler, float speed, bool pulledLeft) { return pulledLeft ? euler + speed : -(euler + speed); }

}  // namespace LaunchRules
