// A level's proven solution: the pulls that win it, in world units from the
// ball's rest position, stored beside the level as
// content/Prefabs/Level<w>/level_<n>.solution.json:
//   {"world": 1, "level": 5, "pulls": [[-1.9, -1.2], [-2.0, -0.8]], "stars": 3, "robust": true}
// Written by the level solver; replayed by autoplay and the tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct LevelSolution {
  int world = 0;  // shown numbers, from 1
  int level = 0;
  std::vector<engine::Vec2> pulls;
  int stars = 0;        // what the solver saw the pulls earn
  bool robust = false;  // still wins with every pull nudged by 0.05 units in 8 directions

  // The resource path of a level's solution ("Prefabs/Level1/level_5.solution").
  static std::string PathOf(int world, int level);
  // The stored solution, or none when the level has none. Throws ContentError when it is malformed.
  static std::optional<LevelSolution> Load(int world, int level);
  // The file's text (stable: the same solution gives the same bytes).
  std::string ToJson() const;
  // The script that plays it: one "shot DX DY" a line.
  std::string ToScript() const;
};
