/*
 * Reads a level's stored pulls from JSON and writes them out again as JSON or as a script to
 * replay. Load keeps two outcomes apart: no file gives an empty optional, while a file without a
 * usable list of pulls throws, so a damaged solution is not mistaken for a missing one.
 */
#include "game/slingshot/LevelSolution.h"

#include <fstream>
#include <sstream>

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

std::string LevelSolution::PathOf(int world, int level) {
  return "Prefabs/Level" + std::to_string(world) + "/level_" + std::to_string(level) + ".solution";
}

std::optional<LevelSolution> LevelSolution::Load(int world, int level) {
  std::string path = PathOf(world, level);
  std::string file = engine::Resources::FindFile(path, {".json"});
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, the parser hands back a discarded value for bad text, which the
  // check below turns into a ContentError naming the resource path.
  engine::Json j = engine::Json::parse(text.str(), nullptr, false);
  auto fail = [&](const std::string& what) { throw engine::ContentError(path + ".json: " + what); };
  if (j.is_discarded() || !j.is_object()) fail("malformed JSON");
  if (!j.contains("pulls") || !j["pulls"].is_array()) fail("expected \"pulls\": [[dx, dy], ...]");
  LevelSolution s;
  s.world = j.value("world", world);
  s.level = j.value("level", level);
  s.stars = j.value("stars", 0);
  s.robust = j.value("robust", false);
  for (const auto& p : j["pulls"]) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) fail("a pull is not [dx, dy]");
    s.pulls.push_back({p[0].get<float>(), p[1].get<float>()});
  }
  return s;
}

std::string LevelSolution::ToJson() const {
  engine::Json j;
  j["world"] = world;
  j["level"] = level;
  engine::Json pullsJson = engine::Json::array();
  for (const auto& p : pulls) pullsJson.push_back(engine::Json::array({p.x, p.y}));
  j["pulls"] = pullsJson;
  j["stars"] = stars;
  j["robust"] = robust;
  return engine::DumpCompact(j) + "\n";
}

std::string LevelSolution::ToScript() const {
  std::ostringstream out;
  // Nine significant digits carry a float through decimal text unchanged; the stream's default of
  // six could shift a replayed pull slightly.
  out.precision(9);
  for (const auto& p : pulls) out << "shot " << p.x << " " << p.y << "\n";
  return out.str();
}
