// The level model: plays a level template in a fresh headless engine with the
// real physics and the real self-contained props (TY_Move, TY_Rotate,
// TY_SetActive, TY_Shake, TY_StoneBlock), and with the gameplay rules of the
// slingshot, the ball, the bottles and the other props played by small
// stand-ins that follow the game's rules and timeline: a pull over 18 frames
// released on the 20th, the pouch halving its way back before the launch,
// force 10 x pull capped at 25, a turn that ends 7 s after the launch or 2 s
// after the ball first touches the ground, par + 3 balls, targets that
// break on their first touch of the ground, protected bottles armed by their
// first contact and lost on the next, bombs, enemies, keys and cages,
// switches and timer bombs.
//
// It lets designs be tried and solved before (and independently of) the full
// game; the solutions are then proven through the game itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "game/props/TY_StoneBlock.h"

namespace solver {

// One shot: wait frames with the ball loaded, then pull the ball by (dx, dy)
// world units from its rest position and let go.
struct Shot {
  float dx = 0, dy = 0;
  int wait = 0;
};

// Settings of the ball the model launches: those of the game's ball template
// (content/Prefabs/TY_Ball.json) when there is one, else these.
struct BallSettings {
  float radius = 0.25f;
  float mass = 1.0f;
  float bounciness = 0.2f;
  float friction = 0.6f;
  float angularDrag = 0.5f;
  // The settings of the ball template under the current content root.
  static BallSettings FromTemplate();
};

struct PlayOptions {
  BallSettings ball = BallSettings::FromTemplate();
  float gravity = -20;
  // Skip the rest of a turn once every body sleeps (only for levels without
  // machinery that moves or counts on its own, where waiting changes nothing).
  bool fastForward = true;
};

struct PlayResult {
  bool won = false;
  bool lost = false;
  std::string lossReason;  // "balls", "bottle", "timer"
  int shotsFired = 0;
  int stars = 0;  // when won: min(3, par + 3 - shots fired)
  int targets = 0;
  int fallen = 0;
  // How far the targets still standing moved from where they started (sum of distances).
  float movement = 0;
  // The level's props that the shots can set off (keys, switches, stone
  // blocks), and how many of them the shots did set off (a key hit, a switch
  // thrown, a stone block taken by its wheel): a level built round its props
  // whose solution sets none of them off does not need them.
  int props = 0;
  int triggered = 0;
  // Every target of the level in order: whether it still stands, and where.
  std::vector<bool> standing;
  std::vector<engine::Vec2> positions;
  std::vector<engine::Vec2> starts;  // where they stood when the level started
  // Targets fallen by the end of each shot's turn.
  std::vector<int> fallenAfter;
  int frames = 0;
  bool complete = false;  // every given shot was fired (a short pull fires nothing)
};

// Counts the props under a played level's root into result: Key is hit once
// it is gone, Switch tells IsThrown(), a stone block is taken once set off.
// (The model and the game each have their own keys and switches.)
template <class Key, class Switch>
void CountProps(engine::GameObject* root, PlayResult& result) {
  for (Key* key : root->GetComponentsInChildren<Key>(true)) {
    ++result.props;
    result.triggered += !key->gameObject()->activeSelf();
  }
  for (Switch* sw : root->GetComponentsInChildren<Switch>(true)) {
    ++result.props;
    result.triggered += sw->IsThrown();
  }
  for (TY_StoneBlock* stone : root->GetComponentsInChildren<TY_StoneBlock>(true)) {
    ++result.props;
    result.triggered += stone->IsSetPar;
  }
}

// A level loaded once (its template text), played as often as needed.
class LevelModel {
 public:
  // path: resource path ("Prefabs/Level1/level_3"); par: the level's par.
  // Throws std::runtime_error when the file is missing or does not build.
  LevelModel(const std::string& path, int par);
  ~LevelModel();

  const std::string& path() const { return _path; }
  int par() const { return _par; }
  // Whether the level holds machinery that moves or counts on its own.
  bool timed() const { return _timed; }
  // The ball's rest position when the level starts.
  engine::Vec2 pouch() const { return _pouch; }

  // Plays the shots from the level's start. Stops at the win or the loss, or
  // when the last shot's turn is over (or maxFrames have passed).
  PlayResult Play(const std::vector<Shot>& shots, const PlayOptions& options = {}, int maxFrames = 60 * 120) const;

 private:
  std::string _path;
  int _par;
  engine::Json _json;  // the template, with the game's props swapped for the model's
  bool _timed = false;
  engine::Vec2 _pouch;
};

}  // namespace solver
