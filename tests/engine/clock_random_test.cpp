// The replaceable wall clock and the seeded random draws.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(ClockTest, ParseLocalTakesDatesAndTimesAndRefusesImpossibleOnes) {
  struct Case {
    const char* text;
    bool ok;
    const char* formatted;  // FormatLocal of the result when ok
  };
  const Case cases[] = {
      {"2026-03-01 12:00:00", true, "2026-03-01 12:00:00"},
      {"2024-02-29 23:59:59", true, "2024-02-29 23:59:59"},  // a leap day
      {"2026-12-31", true, "2026-12-31 00:00:00"},
      {"2026-02-29 10:00:00", false, ""},  // no leap day that year: not 1 March
      {"2026-04-31", false, ""},
      {"2026-13-01", false, ""},
      {"2026-01-01 -1:00:00", false, ""},  // a negative hour is not the day before
      {"2026-01-01 10:-5:00", false, ""},
      {"2026-01-01 24:00:00", false, ""},
      {"2026-01-01 10:00:00 extra", false, ""},
      {"2200-12-31 23:59:59", true, "2200-12-31 23:59:59"},
      {"1900-01-01", true, "1900-01-01 00:00:00"},
      // Past what a time point can count (2262): refused, not wrapped round.
      {"2263-01-01 00:00:00", false, ""},
      {"9999-12-31 23:59:59", false, ""},
      {"2201-01-01", false, ""},
      {"1899-12-31", false, ""},
      {"yesterday", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    Clock::TimePoint t;
    EXPECT_EQ(Clock::ParseLocal(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(Clock::FormatLocal(t), c.formatted) << c.text;
    }
  }
}

TEST(ClockTest, AFixedClockMovesOnlyWhenAdvancedAndRestoreReturnsToTheRealOne) {
  Clock::TimePoint start;
  ASSERT_TRUE(Clock::ParseLocal("2026-03-01 23:30:00", start));
  Clock::Set(start);
  EXPECT_TRUE(Clock::IsFixed());
  EXPECT_EQ(Clock::Now(), start);
  Clock::Advance(std::chrono::hours(24 * 3) + std::chrono::minutes(45));
  EXPECT_EQ(Clock::NowLocalString(), "2026-03-05 00:15:00");
  EXPECT_EQ(Clock::UnixSeconds(Clock::Now()) - Clock::UnixSeconds(start), 3 * 86400 + 45 * 60);
  Clock::Restore();
  EXPECT_FALSE(Clock::IsFixed());
  auto real = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(Clock::Now() - real), std::chrono::seconds(5));
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
  auto draws = [](uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(Random::Range(0, 1000));
      out.push_back(Random::Range(-2.0f, 2.0f));
      out.push_back(Random::Value());
    }
    return out;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
  RandomStream a(9), b(9);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.NextU64(), b.NextU64());
}

TEST(RandomTest, RangesStayWithinTheirBounds) {
  Random::Seed(7);
  struct IntCase {
    int lo, hi;
  };
  const IntCase ints[] = {{0, 1}, {0, 3}, {-5, 5}, {INT_MIN, INT_MAX}, {INT_MIN, 0}, {-1, INT_MAX}};
  for (const auto& c : ints) {
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
      ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
    }
  }
  EXPECT_EQ(Random::Range(4, 4), 4);  // an empty range gives its start
  EXPECT_EQ(Random::Range(4, 2), 4);
  // Every value of a small range comes up.
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 300; ++i) seen[static_cast<size_t>(Random::Range(0, 3))]++;
  for (int n : seen) EXPECT_GT(n, 50);
  for (int i = 0; i < 2000; ++i) {
    float f = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
    float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}


TEST(RandomTest, ARoundStartsTheFollowingStreamsAgainAndLeavesTheGamesDraws) {
  Random::Seed(99);
  RandomStream effects(5);
  effects.FollowRounds(5);
  uint64_t firstEffect = effects.NextU64();
  for (int i = 0; i < 10; ++i) effects.NextU64();  // a level played
  uint64_t firstGame = Random::NextU64();
  Random::StartRound();
  EXPECT_NE(Random::NextU64(), firstGame);  // the game's draws went on
  effects.FollowRounds(5);
  EXPECT_EQ(effects.NextU64(), firstEffect);
  // Within a round the stream goes on: following again does not restart it.
  RandomStream copy = effects;
  effects.FollowRounds(5);
  EXPECT_EQ(effects.NextU64(), copy.NextU64());
}

}  // namespace
