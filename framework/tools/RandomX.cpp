/*
 * Takes 64 bits from the game's shared random stream on each call and keeps the low 32 as seed.
 */
#include "framework/tools/RandomX.h"

#include "engine/core/Random.h"

namespace Velmaro {

int32_t RandomX::GetRandomSeedbyGuid() {
  return static_cast<int32_t>(static_cast<uint32_t>(engine::Random::NextU64()));
}

double RandomX::NextDouble() {
  engine::RandomStream generator(static_cast<uint32_t>(GetRandomSeedbyGuid()));
  return generator.NextDouble();
}

}  // namespace Velmaro
