// Every designed level replayed with its stored solution through the game
// program (the whole session: slingshot, props, the win rule, the record):
// a change to physics, gameplay or a level that breaks a level fails here.
// The fix is a new solution or a new design, never a looser check.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/session/Game_Info.h"
#include "game/slingshot/LevelSolution.h"
#include "tests/app/RunGlassfall.h"
#include "tests/support/TempDir.h"

namespace {

struct Range {
  int world, from, to;
};

// Twenty levels a program, so that ctest spreads the worlds over the cores.
std::vector<Range> Ranges() {
  std::vector<Range> out;
  const auto& counts = Game_Info::DesignedLevels();
  for (int w = 1; w <= static_cast<int>(counts.size()); ++w)
    for (int from = 1; from <= counts[static_cast<size_t>(w - 1)]; from += 20)
      out.push_back({w, from, std::min(counts[static_cast<size_t>(w - 1)], from + 19)});
  return out;
}

class LevelsReplay : public ::testing::TestWithParam<Range> {};

TEST_P(LevelsReplay, EveryStoredSolutionStillWinsItsStars) {
  const Range r = GetParam();
  std::string expected;
  for (int l = r.from; l <= r.to; ++l) {
    std::optional<LevelSolution> s = LevelSolution::Load(r.world, l);
    ASSERT_TRUE(s.has_value()) << "level " << r.world << ":" << l << " has no stored solution";
    expected += std::to_string(r.world) + ":" + std::to_string(l) + " won stars=" + std::to_string(s->stars) + "\n";
  }
  testsupport::TempDir dir;
  std::string range = std::to_string(r.world) + ":" + std::to_string(r.from) + "-" + std::to_string(r.to);
  Output o = RunGlassfall("--headless --autoplay " + range + " --data-dir " + dir.path());
  // Each level's line without its shots and coins, which the solutions do not fix.
  std::istringstream lines(o.out);
  std::string line, seen;
  while (std::getline(lines, line)) {
    size_t shots = line.find(" shots=");
    if (line.find(':') != std::string::npos) seen += line.substr(0, shots) + "\n";
  }
  EXPECT_EQ(seen, expected) << o.out;
  EXPECT_EQ(o.status, 0) << o.out;
}

std::string Name(const ::testing::TestParamInfo<Range>& info) {
  return "world" + std::to_string(info.param.world) + "_" + std::to_string(info.param.from) + "_" +
         std::to_string(info.param.to);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsReplay, ::testing::ValuesIn(Ranges()), Name);

}  // namespace
