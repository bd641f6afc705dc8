// Every random draw of the game goes through Random: seeded, reproducible
// (the same seed gives the same draws on every machine), replaceable in tests.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Starts a round (a level start): every stream that follows rounds (those
  // whose draws shape the simulation: fracture, shakes) begins again, so a
  // round plays the same whatever was played before it. The game's own draws
  // go on.
  static void StartRound();
  // How many rounds have started since the program began.
  static uint64_t Round();
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  static uint64_t NextU64();
};

// A separate stream with its own state (fracture, particles), so effects do
// not shift the game's draws.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // Seeds the stream with `seed` again when a round has started since it was
  // last seeded this way.
  void FollowRounds(uint64_t seed);
  uint64_t NextU64();
  double NextDouble();  // [0, 1)
  float Range(float a, float b) { return a + static_cast<float>(NextDouble()) * (b - a); }
  int Range(int minInclusive, int maxExclusive);

 private:
  uint64_t _s[4] = {};
  uint64_t _round = 0;
};

}  // namespace engine
