// Autoplay: plays levels of a world with their stored solutions through the
// full session (the win rule, the record saved), one summary line a level;
// past the designed levels, the drawn levels with the solution of the layout
// each one draws.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Application;
class Script;
}

struct AutoplayRange {
  int world = 1;  // shown numbers
  int from = 1;
  int to = 1;
};

// "W:FROM-TO" (1 <= FROM <= TO <= Game_Info::kMaxLevel), or none when malformed.
std::optional<AutoplayRange> ParseAutoplayRange(const std::string& text);
// Whole numbers separated by exactly the given characters ("3:5-9" with ":-"),
// each within an int; false on anything else.
bool ParseWholeNumbers(const std::string& text, const std::string& separators, std::vector<int>& out);
// Prints "W:L won stars=S shots=K coins=C" or "W:L lost shots=K coins=C" per
// level and a last line "N won, M lost"; true when every level was won.
bool RunAutoplay(engine::Application& app, const AutoplayRange& range, std::ostream& out);
// Whether a script writes screenshots (so the run must draw).
bool ScriptTakesScreenshots(const engine::Script& script);
