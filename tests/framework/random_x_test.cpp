// Seeds and numbers from the game's random stream.
#include "framework/tools/RandomX.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace {

TEST(RandomXTest, SeedsDifferAndNumbersLieInZeroToOne) {
  engine::Random::Seed(99);
  std::set<int> seeds;
  for (int i = 0; i < 50; ++i) seeds.insert(Velmaro::RandomX::GetRandomSeedbyGuid());
  // The set drops repeats, so at least 46 of the 50 seeds must be distinct; up to four collisions
  // are tolerated.
  EXPECT_GT(seeds.size(), 45u);
  double lowest = 1, highest = 0;
  for (int i = 0; i < 2000; ++i) {
    double d = Velmaro::RandomX::NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  }
  // With 2000 even draws, missing the lowest or highest twentieth is practically impossible, so
  // this catches a squeezed range.
  EXPECT_LT(lowest, 0.05);
  EXPECT_GT(highest, 0.95);
}

// NextDouble draws from the engine's stream, so reseeding that restarts it.
TEST(RandomXTest, TheSameGameSeedGivesTheSameNumbers) {
  engine::Random::Seed(5);
  double a = Velmaro::RandomX::NextDouble();
  engine::Random::Seed(5);
  EXPECT_EQ(Velmaro::RandomX::NextDouble(), a);
}

}  // namespace
