// glassfall-tokengen [--check] [FILE]: writes the attribution token table of
// the star milestones to FILE (or stdout). With --check it only compares FILE
// with what it would write and exits 1 when they differ.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sdk/analytics/EStarTotal.h"
#include "tools/tokengen/TokenGen.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the attribution token file of the star milestones (content/E_Android)"};
  std::string file;
  bool check = false;
  app.add_option("file", file, "The token file to write (default: stdout)");
  app.add_flag("--check", check, "Compare FILE with the generated table instead of writing it");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  Velmaro::Analytics::SendEvenLog::EStarTotal stars;
  std::vector<std::string> keys;
  for (int t : stars.Thresholds()) keys.push_back(stars.MilestoneName(t));
  const std::string table = tokengen::TokenFile(keys);

  if (check) {
    if (file.empty()) {
      std::cerr << "glassfall-tokengen: --check needs a FILE\n";
      return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "glassfall-tokengen: cannot read " << file << "\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str() != table) {
      std::cerr << "glassfall-tokengen: " << file << " differs from the generated table\n";
      return 1;
    }
    return 0;
  }
  if (file.empty()) {
    std::cout << table;
    return 0;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << table;
  if (!out) {
    std::cerr << "glassfall-tokengen: cannot write " << file << "\n";
    return 2;
  }
  return 0;
}
