// The level builder: turns a level design into the template the game loads
// (content/Prefabs/Level<w>/level_<n>.json), in the one frame every level
// shares: ground top at y = -4, slingshot near x = -7, content within
// x in [-10.5, 10.5]. Deterministic: the same design gives the same text.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tools/levelgen/Design.h"

namespace levels {

namespace frame {
constexpr float kGroundTop = -4.0f;
constexpr float kSlingX = -7.0f;
// The pouch (midpoint of the band anchors) above the slingshot's foot.
constexpr float kPouchHeight = 1.3f;
constexpr float kMinX = -10.5f;
constexpr float kMaxX = 10.5f;
constexpr float kMaxY = 6.0f;
// The in-level bar covers the top 100 px of the 720 px view (12 units tall):
// what the player must read, a timer bomb's seconds, stays below it.
constexpr float kBarBottomY = kMaxY - 12.0f * 100 / 720;
// Bodies a level may hold (the ball's included), so a replay stays cheap.
constexpr int kMaxBodies = 40;
}  // namespace frame

struct BuiltLevel {
  int world = 0;
  int number = 0;
  int par = 0;
  std::string resourcePath;  // "Prefabs/Level1/level_3"
  engine::Json json;         // the template
};

// Builds one level. Throws DesignError naming the design line at fault
// (unknown kinds or settings, missing supports, overlaps, content out of
// the frame, too many bodies).
BuiltLevel BuildLevel(const WorldDesign& world, const LevelDesign& level);

// Every level of a world; also checks that each par equals the game's par
// table and that the world has the game's number of designed levels (a
// draft, a world still being designed, may have fewer).
std::vector<BuiltLevel> BuildWorld(const WorldDesign& world, bool draft = false);

// The design files of a folder: world1.txt .. world5.txt, parsed (those
// that exist when missingOk).
std::vector<WorldDesign> ReadDesigns(const std::string& folder, bool missingOk = false);

// The file text of a built level (what the generator writes).
std::string TemplateText(const BuiltLevel& level);

}  // namespace levels
