/*
 * Produces reproducible random numbers: a seed is expanded into four state words, and each draw
 * mixes them into 64 bits that the other helpers reduce to a range. The static draws share one
 * stream, while separate streams can compare their stored round with the global counter and reseed
 * when it has moved.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr uint64_t kFirstSeed = 0x5eed;

RandomStream& Global() {
  static RandomStream stream(kFirstSeed);
  return stream;
}
}  // namespace

void RandomStream::Seed(uint64_t seed) {
  // Each call advances the local seed, so even seed 0 yields a state that is not all zero, which
  // xoshiro needs.
  for (auto& s : _s) s = SplitMix(seed);
}

// xoshiro256**: fast, and its output is the same on every platform.
uint64_t RandomStream::NextU64() {
  uint64_t result = Rotl(_s[1] * 5, 7) * 9;
  uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 45);
  return result;
}

double RandomStream::NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

int RandomStream::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // In 64 bits: a span wider than INT_MAX would overflow an int sum.
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(NextU64() % span));
}

namespace {
uint64_t g_round = 0;
}  // namespace

void Random::Seed(uint64_t seed) { Global().Seed(seed); }
void Random::StartRound() { ++g_round; }
uint64_t Random::Round() { return g_round; }

void RandomStream::FollowRounds(uint64_t seed) {
  // Both counters begin at 0, so before the first StartRound this leaves the stream as it was
  // seeded.
  if (_round == Random::Round()) return;
  _round = Random::Round();
  Seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) {
  // Takes 24 bits, which a float holds exactly, and divides by 2^24 - 1 so that both ends can
  // occur.
  return minInclusive + static_cast<float>(Global().NextU64() >> 40) / static_cast<float>((1 << 24) - 1) *
                            (maxInclusive - minInclusive);
}
float Random::Value() { return Range(0.0f, 1.0f); }
uint64_t Random::NextU64() { return Global().NextU64(); }

}  // namespace engine
