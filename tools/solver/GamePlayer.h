// Plays a level through the game itself: a fresh headless application with
// the game scene, the level started as a player's pick starts it, and the
// pulls made by the game's own "shot" script command (press on the ball, drag
// over 18 frames, let go), so a win found here is a win a player can repeat.
#pragma once

#include <string>

#include "tools/solver/Search.h"

namespace solver {

class GamePlayer : public Player {
 public:
  GamePlayer(int world, int level, int par, bool timed) : _world(world), _level(level), _par(par), _timed(timed) {}
  PlayResult Play(const std::vector<Shot>& shots) override;
  int par() const override { return _par; }
  bool timed() const override { return _timed; }

  // The script that plays shots: "wait N" before a shot that waits, then "shot DX DY".
  static std::string Script(const std::vector<Shot>& shots);

 private:
  int _world, _level, _par;
  bool _timed;
};

}  // namespace solver
