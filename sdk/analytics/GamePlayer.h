// The player record: fixes the moment of the installation's first run (kept
// under "ZEBQ_VelmGamePlayer") and answers how old the installation is. One
// per run, created at SDK start.
#pragma once

#include <string>

#include "sdk/analytics/GamePlayerBean.h"

namespace Velmaro::Ad {

class GamePlayer {
 public:
  // Loads the stored record, or makes the first-run record (new id, now); a
  // stored record that cannot be read is replaced by a new one. Either way the
  // record is written back.
  GamePlayer();

  static GamePlayer* Instance();
  // Less than 86401 seconds (a day and a second) between the first run and
  // now, either way round (a clock set back counts the distance).
  bool is24NewPlayer() const;
  // The first run was on today's local date.
  bool isTodayNewPlayer() const;
  void init() {}

  const GamePlayerBean& Player() const { return player; }
  // A random 128-bit identifier (version 4) as 32 lower-case hexadecimal digits.
  static std::string NewUuid();

 private:
  GamePlayerBean player;
  std::string prefsTag = "ZEBQ_VelmGamePlayer";
};

}  // namespace Velmaro::Ad
