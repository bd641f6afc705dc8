// The tags by which the props recognise who touched them.
#pragma once

namespace props {

inline constexpr const char* kBallTag = "Bird";
inline constexpr const char* kGroundTag = "ground";
inline constexpr const char* kTargetBottleTag = "pig";
inline constexpr const char* kProtectedBottleTag = "bottle";
inline constexpr const char* kStoneTag = "stone";
inline constexpr const char* kBrickTag = "Brick";
inline constexpr const char* kLaserTag = "laser";

}  // namespace props
