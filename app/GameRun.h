// The game run behind `glassfall`: its options and the run itself (window or
// headless, a level, a script, autoplay, a screenshot).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

struct GameOptions {
  bool headless = false;
  std::string dataDir;
  bool dataDirGiven = false;
  std::string level;      // "W:L"
  int frames = -1;        // -1: not given
  std::string script;
  std::string screenshot;
  std::string autoplay;   // "W:FROM-TO"
  std::string region;
  std::string content;
  std::string ads;        // "key=value,..." over content/config/ads.json
  bool verbose = false;
  bool stats = false;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::optional<std::string> remoteConfig;  // URL; else the address of content/config/remote.json
  std::string pushMessage;                  // a push message file delivered at start

  void AddTo(CLI::App& app);
};

// Runs the game as the options say; returns the exit status: 0 done, 1
// autoplay lost a level, 2 bad arguments, scripts or content (a damaged store
// included: nothing runs), 3 the run played on but the store refused its saves.
int RunGame(const GameOptions& options);
