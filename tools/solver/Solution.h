// A level's proven solution, stored beside it as
// content/Prefabs/Level<w>/level_<n>.solution.json: the pulls (world units
// from the ball's rest position, and the frames waited before each), the
// stars they earn, and how the pulls fared when nudged.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tools/solver/Model.h"

namespace solver {

struct StoredSolution {
  std::string level;  // resource path of the level
  int par = 0;
  std::vector<Shot> shots;
  int stars = 0;
  bool robust = false;
  int nudgesTried = 0;
  int nudgesWon = 0;
  std::string provenBy;  // "model" or "game": what played the pulls when they were found
};

engine::Json ToJson(const StoredSolution& s);
// Reads a solution; false (and a message naming the member) when it is malformed.
bool FromJson(const engine::Json& j, StoredSolution& out, std::string& error);

// The file of a level's solution under a content root.
std::string SolutionFile(const std::string& contentRoot, const std::string& levelPath);
bool ReadSolution(const std::string& file, StoredSolution& out, std::string& error);
bool WriteSolution(const std::string& file, const StoredSolution& s);

}  // namespace solver
