// RandomX: a random seed and a random number between 0 and 1, each from the
// game's random stream.
#pragma once

#include <cstdint>

namespace Velmaro {

class RandomX {
 public:
  // A fresh random 32-bit seed.
  static int32_t GetRandomSeedbyGuid();
  // The first number, from 0 (included) to 1 (excluded), of a generator
  // seeded with such a seed.
  static double NextDouble();
};

}  // namespace Velmaro
