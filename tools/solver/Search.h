// The shot search: finds a sequence of pulls that wins a level, shot by shot.
// Each shot tries a coarse grid of launch angles x pull strengths (and, for
// levels whose machinery moves on its own, of waits before the pull), refines
// around the best candidates, and scores a candidate by targets fallen, then
// by props set off, then by how far the remaining targets moved; a candidate
// that breaks a protected bottle or runs out the timer is never kept. A small beam of the best
// sequences goes on to the next shot. A winning sequence is then checked for
// robustness: each pull nudged by 0.05 units in 8 directions must still win.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/solver/Model.h"

namespace solver {

// Something that plays a level from its start: the model, or the game itself.
class Player {
 public:
  virtual ~Player() = default;
  virtual PlayResult Play(const std::vector<Shot>& shots) = 0;
  virtual int par() const = 0;
  // Whether the moment of a shot matters (machinery that moves or counts on its own).
  virtual bool timed() const = 0;
  int plays = 0;  // how many plays the search has asked for
};

class ModelPlayer : public Player {
 public:
  ModelPlayer(const LevelModel& model, PlayOptions options = {}) : _model(model), _options(options) {}
  PlayResult Play(const std::vector<Shot>& shots) override {
    ++plays;
    return _model.Play(shots, _options);
  }
  int par() const override { return _model.par(); }
  bool timed() const override { return _model.timed(); }

 private:
  const LevelModel& _model;
  PlayOptions _options;
};

struct SearchOptions {
  int angles = 36;           // over the launch directions [minAngle, maxAngle]
  float minAngle = -20;      // degrees above the horizontal, toward the right
  float maxAngle = 84;
  std::vector<float> pulls{1.3f, 1.5f, 1.7f, 1.9f, 2.1f, 2.3f, 2.45f, 2.8f};  // pull lengths (2.8: full power)
  // Frames waited before a pull, tried on levels whose machinery moves on its
  // own. A stored solution holds pulls only (the game's shot command waits
  // for the loaded ball, so its timing is fixed): by default no waits.
  std::vector<int> waits{0};
  int beam = 3;
  int refineTop = 4;     // candidates refined per shot
  float nudge = 0.05f;   // robustness: every pull moved this far in 8 directions
  int extraShots = 3;    // beyond par, while nothing wins within par
  bool robust = true;
};

struct Solution {
  bool won = false;
  std::vector<Shot> shots;
  PlayResult result;
  bool robust = false;
  int nudgesTried = 0;
  int nudgesWon = 0;
};

// The pull for a launch toward angleDegrees (above the horizontal, to the
// right) with a pull of length `pull` (the ball is pulled the other way).
Shot PullFor(float angleDegrees, float pull, int wait = 0);

// Pulls keep four decimals (what a solution file stores).
float Round4(float v);
// The shots with shot `index` nudged by `distance` toward direction k x 45 degrees.
std::vector<Shot> Nudged(const std::vector<Shot>& shots, size_t index, int k, float distance);

// Plays shots with each pull nudged in 8 directions; counts the wins.
void CheckRobust(Player& player, const std::vector<Shot>& shots, float nudge, int& tried, int& won);

// Moves the pulls of a fragile win, one shot at a time, toward where more of
// their nudges win, while the sequence itself still wins (no more shots).
void Polish(Player& player, Solution& s, float nudge);

Solution Solve(Player& player, const SearchOptions& options = {},
               const std::function<void(const std::string&)>& progress = nullptr);

}  // namespace solver
