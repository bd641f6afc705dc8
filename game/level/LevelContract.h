// What a level template and the game agree on: the tags by which the
// gameplay recognises who touched what, and the node names and child paths
// that attach behaviours and that the slingshot looks up. The game, the level
// generator, the level checker and the solver all take them from here.
#pragma once

namespace LevelContract {

// Tags.
inline constexpr const char* kBallTag = "Bird";
inline constexpr const char* kGroundTag = "ground";
inline constexpr const char* kTargetBottleTag = "pig";
inline constexpr const char* kProtectedBottleTag = "bottle";
inline constexpr const char* kStoneTag = "stone";
inline constexpr const char* kBrickTag = "Brick";
inline constexpr const char* kLaserTag = "laser";

// Parts of node names (case-sensitive substrings) that attach behaviours.
inline constexpr const char* kSlingShotName = "SlingShot";
inline constexpr const char* kBottleContainerName = "BottleObjs";
inline constexpr const char* kBottleName = "bottle";  // a child of the container
inline constexpr const char* kBlinkingName = "Nodes";
inline constexpr const char* kEnemyName = "Enemy";
inline constexpr const char* kBombName = "Bomb";

// The slingshot's parts, by path from the slingshot node: the frame (it
// leans while the ball is pulled), its arm pictures and the band anchors.
inline constexpr const char* kFrame = "Base";
inline constexpr const char* kLeftArm = "Base/Sling Shoot_Left";
inline constexpr const char* kRightArm = "Base/Sling Shoot_Right";
inline constexpr const char* kLeftAnchor = "Base/Sling Shoot_Left/LeftOrigin2";
inline constexpr const char* kRightAnchor = "Base/Sling Shoot_Right/RightOrigin2";
// Direct children of the slingshot node, each with a line drawer.
inline constexpr const char* kTrajectoryLine = "Trajectory Line Renderer";
inline constexpr const char* kLeftBand = "Slingshoot Line Renderer 1";
inline constexpr const char* kRightBand = "Slingshoot Line Renderer 2";
inline constexpr const char* kPouchLine = "SlingBeltRenderer";
inline constexpr const char* kSlingShotLines[] = {kTrajectoryLine, kLeftBand, kRightBand, kPouchLine};

}  // namespace LevelContract
