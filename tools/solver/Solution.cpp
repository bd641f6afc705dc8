/*
 * Converts a level's solution record to JSON and back, and carries that JSON to and from disk.
 * Writing goes through ToJson and then the layout formatter; reading parses the whole text and
 * passes it to FromJson, which checks the required members before copying. Both conversions must
 * agree on member names and on the order inside the two-number arrays.
 */
#include "tools/solver/Solution.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/levelgen/JsonLayout.h"

namespace solver {

namespace {
// Rounds in double, so a float such as 0.1f, which widens to 0.100000001..., is stored as 0.1.
double Round(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  // A tiny negative such as -0.00003 rounds to negative zero, which equals 0 and is swapped for
  // plain 0.0 so no minus sign reaches the file.
  return r == 0 ? 0.0 : r;
}
}  // namespace

engine::Json ToJson(const StoredSolution& s) {
  engine::Json j = engine::Json::object();
  j["level"] = s.level;
  j["par"] = s.par;
  engine::Json shots = engine::Json::array();
  for (const Shot& shot : s.shots) {
    engine::Json one = {{"pull", engine::Json::array({Round(shot.dx), Round(shot.dy)})}};
    // A zero wait is left out; FromJson then keeps Shot's default.
    if (shot.wait) one["wait"] = shot.wait;
    shots.push_back(one);
  }
  j["shots"] = shots;
  j["stars"] = s.stars;
  j["robust"] = s.robust;
  // Wins come first: 14 of 16 is stored as [14, 16].
  j["nudges"] = engine::Json::array({s.nudgesWon, s.nudgesTried});
  j["provenBy"] = s.provenBy;
  return j;
}

bool FromJson(const engine::Json& j, StoredSolution& out, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = what;
    return false;
  };
  if (!j.is_object()) return fail("expected an object");
  if (!j.contains("level") || !j["level"].is_string()) return fail("/level: expected the level's resource path");
  if (!j.contains("par") || !j["par"].is_number_integer()) return fail("/par: expected a whole number");
  if (!j.contains("shots") || !j["shots"].is_array() || j["shots"].empty()) return fail("/shots: expected a list of shots");
  if (!j.contains("stars") || !j["stars"].is_number_integer()) return fail("/stars: expected a whole number");
  // Filled aside and moved to out at the end, so a bad later shot leaves the caller's record
  // untouched.
  StoredSolution s;
  s.level = j["level"].get<std::string>();
  s.par = j["par"].get<int>();
  s.stars = j["stars"].get<int>();
  for (size_t i = 0; i < j["shots"].size(); ++i) {
    const engine::Json& sh = j["shots"][i];
    // Counts from 0: "/shots/1" is the second shot.
    std::string at = "/shots/" + std::to_string(i);
    if (!sh.is_object() || !sh.contains("pull") || !sh["pull"].is_array() || sh["pull"].size() != 2 ||
        !sh["pull"][0].is_number() || !sh["pull"][1].is_number())
      return fail(at + ": expected {\"pull\": [dx, dy]}");
    Shot shot;
    shot.dx = sh["pull"][0].get<float>();
    shot.dy = sh["pull"][1].get<float>();
    if (sh.contains("wait")) {
      if (!sh["wait"].is_number_integer() || sh["wait"].get<int>() < 0) return fail(at + "/wait: expected frames (0 or more)");
      shot.wait = sh["wait"].get<int>();
    }
    s.shots.push_back(shot);
  }
  // Optional from here on: a missing member leaves its default and is no error.
  if (j.contains("robust") && j["robust"].is_boolean()) s.robust = j["robust"].get<bool>();
  if (j.contains("nudges") && j["nudges"].is_array() && j["nudges"].size() == 2) {
    s.nudgesWon = j["nudges"][0].get<int>();
    s.nudgesTried = j["nudges"][1].get<int>();
  }
  if (j.contains("provenBy") && j["provenBy"].is_string()) s.provenBy = j["provenBy"].get<std::string>();
  out = std::move(s);
  return true;
}

std::string SolutionFile(const std::string& contentRoot, const std::string& levelPath) {
  return contentRoot + "/" + levelPath + ".solution.json";
}

bool ReadSolution(const std::string& file, StoredSolution& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "no solution file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  engine::Json j;
  if (!engine::TryParseJson(ss.str(), j)) {
    error = "not JSON";
    return false;
  }
  return FromJson(j, out, error);
}

bool WriteSolution(const std::string& file, const StoredSolution& s) {
  std::ofstream out(file, std::ios::binary);
  out << levels::LayoutJson(ToJson(s));
  return static_cast<bool>(out);
}

}  // namespace solver
