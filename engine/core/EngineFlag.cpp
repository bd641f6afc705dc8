/*
 * Keeps flag values in a map held as an extension of the current engine, keyed by the type_index
 * of the flag's tag type.
 */
#include "engine/core/EngineFlag.h"

#include <unordered_map>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct EngineFlags : EngineExtension {
  std::unordered_map<std::type_index, bool> values;
};
}  // namespace

namespace detail {

bool ReadEngineFlag(std::type_index tag) {
  if (!Engine::HasCurrent()) return false;
  const auto& values = Engine::Current().Extension<EngineFlags>().values;
  auto it = values.find(tag);
  // A tag that was never written has no entry and reads false.
  return it != values.end() && it->second;
}

void WriteEngineFlag(std::type_index tag, bool value) { Engine::Current().Extension<EngineFlags>().values[tag] = value; }

}  // namespace detail

}  // namespace engine
