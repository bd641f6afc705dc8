/*
 * Derives a reproducible token for each key: the key's text is hashed into a seed, the seed starts
 * a number stream, and twelve draws pick the characters. The order of the keys matters when tokens
 * collide, since the later key then takes further draws. TokenFile pairs keys and tokens by index.
 */
#include "tools/tokengen/TokenGen.h"

#include <cstdint>
#include <set>

namespace tokengen {

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint64_t kAlphabetSize = 36;

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// splitmix64: a small, well-mixed stream from one 64-bit seed.
class Stream {
 public:
  explicit Stream(uint64_t seed) : _state(seed) {}
  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 36): draws above the last whole multiple of 36 are redrawn.
  uint64_t NextLetter() {
    // UINT64_MAX % 36 is 15, so limit is a multiple of 36 and just the top 16 values are redrawn;
    // keeping them would favour the first letters slightly.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % kAlphabetSize;
    uint64_t v;
    do v = Next();
    while (v >= limit);
    return v % kAlphabetSize;
  }

 private:
  uint64_t _state;
};

}  // namespace

std::vector<std::string> TokensFor(const std::vector<std::string>& keys) {
  std::vector<std::string> tokens;
  std::set<std::string> used;
  for (const auto& key : keys) {
    Stream stream(Fnv1a("glassfall attribution token " + key));
    std::string token;
    // A repeated key restarts the same stream, so its first twelve draws match a used token and
    // the next twelve are tried.
    do {
      token.clear();
      for (int i = 0; i < 12; ++i) token.push_back(kAlphabet[stream.NextLetter()]);
    } while (used.count(token));
    used.insert(token);
    tokens.push_back(token);
  }
  return tokens;
}

std::string TokenFile(const std::vector<std::string>& keys) {
  std::vector<std::string> tokens = TokensFor(keys);
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) out += keys[i] + "\n" + tokens[i] + "\n";
  return out;
}

}  // namespace tokengen
