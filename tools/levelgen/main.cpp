// glassfall-levelgen: the level generator and checker.
//   glassfall-levelgen build [--verify]   writes every level of content-src/levels
//                                         into content/Prefabs/Level<w>/ (--verify
//                                         writes nothing and exits 1 when a file differs)
//   glassfall-levelgen check [W[:L] ...]  loads and checks levels (all by default)
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "tools/levelgen/Builder.h"
#include "tools/levelgen/LevelCheck.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are, so the comparison in Build is byte for byte. A file
// that cannot be opened reads as empty text, which makes a level not yet written count as
// different.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns 0 when done, 1 when --verify finds a difference, and 2 for a design error or a failed
// write.
int Build(const std::string& designs, const std::string& content, bool verify, bool draft) {
  // Every level is built before the first file is written, so a design error in the last world
  // leaves the content folder untouched.
  std::vector<levels::BuiltLevel> built;
  try {
    for (const auto& world : levels::ReadDesigns(designs, draft))
      for (auto& level : levels::BuildWorld(world, draft)) built.push_back(std::move(level));
  } catch (const levels::DesignError& e) {
    std::cerr << "glassfall-levelgen: " << e.what() << "\n";
    return 2;
  }
  int differ = 0;
  for (const auto& level : built) {
    fs::path file = fs::path(content) / (level.resourcePath + ".json");
    std::string text = levels::TemplateText(level);
    // Files that already match are not rewritten; the total printed at the end counts only those
    // that differ.
    if (ReadFile(file) == text) continue;
    ++differ;
    if (verify) {
      std::cerr << "out of date: " << level.resourcePath << ".json\n";
      continue;
    }
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << "glassfall-levelgen: cannot write " << file.string() << "\n";
      return 2;
    }
  }
  std::cout << built.size() << " levels, " << differ << (verify ? " out of date" : " written") << "\n";
  return verify && differ ? 1 : 0;
}

// Returns 0 when no level has problems, 1 when some do, and 2 for a pick it cannot read.
int Check(const std::vector<std::string>& picks) {
  std::vector<std::string> paths;
  if (picks.empty()) {
    paths = levels::DesignedLevelPaths();
  } else {
    for (const std::string& p : picks) {
      // "2:3" fills both numbers and picks one level. "2" has no colon, so it picks the whole
      // world. "x" leaves w at 0 and is refused.
      int w = 0, l = 0;
      char colon = 0;
      std::istringstream in(p);
      in >> w;
      if (in >> colon && colon == ':' && in >> l) {
        paths.push_back("Prefabs/Level" + std::to_string(w) + "/level_" + std::to_string(l));
      } else if (w >= 1) {
        // The slash after the number keeps world 1 from also matching a path that begins with
        // Prefabs/Level10.
        for (const std::string& all : levels::DesignedLevelPaths())
          if (all.rfind("Prefabs/Level" + std::to_string(w) + "/", 0) == 0) paths.push_back(all);
      } else {
        std::cerr << "glassfall-levelgen: expected W or W:L, found '" << p << "'\n";
        return 2;
      }
    }
  }
  // The engine must stay alive through the loop, because CheckLevel loads its templates through
  // it.
  engine::Prefs::UseMemory();
  engine::Engine engine;
  int bad = 0;
  for (const std::string& path : paths) {
    levels::LevelReport r = levels::CheckLevel(path);
    if (r.ok()) continue;
    ++bad;
    for (const std::string& p : r.problems) std::cout << path << ": " << p << "\n";
  }
  std::cout << paths.size() << " levels checked, " << bad << " with problems\n";
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Glassfall level generator: builds the level templates from the designs and checks them"};
  // Exactly one subcommand is required, so at the end of main anything that is not build must be
  // check.
  app.require_subcommand(1);
  std::string content = engine::Resources::Root();
  std::string designs;
  app.add_option("--content", content, "The content root (default: the source tree's content/)");
  app.add_option("--designs", designs, "The design folder (default: content-src/levels beside the content root)");
  bool verify = false;
  CLI::App* build = app.add_subcommand("build", "Write every level template from the designs");
  build->add_flag("--verify", verify, "Write nothing; exit 1 when a committed level differs from its design");
  bool draft = false;
  build->add_flag("--draft", draft, "Worlds still being designed: missing world files and levels are allowed");
  std::vector<std::string> picks;
  CLI::App* check = app.add_subcommand("check", "Load and check level templates");
  check->add_option("levels", picks, "W (a world) or W:L (one level); all levels by default");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError, with exit code 0. Real errors all become 2,
    // which leaves 1 to mean that levels differ or have problems.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Has to come before Check, whose templates are loaded from below this root.
  engine::Resources::SetRoot(content);
  if (designs.empty()) {
    // A trailing slash leaves an empty filename, and one parent_path would then remove only the
    // slash. So "a/content/" first becomes "a/content", and the designs are looked for in
    // "a/content-src/levels".
    fs::path root = fs::path(content).lexically_normal();
    if (root.filename().empty()) root = root.parent_path();
    designs = (root.parent_path() / "content-src" / "levels").string();
  }
  if (build->parsed()) return Build(designs, content, verify, draft);
  return Check(picks);
}
