/*
 * Keeps one shared, ordered list of sorting layer names, in which a name's position is its value.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::string>& Layers() {
  // The order must match the constants 0, 1 and 2 that GetLayerValueFromName returns without
  // searching.
  static std::vector<std::string> layers{"Default", "Gameplay", "Foreground"};
  return layers;
}
}  // namespace

const std::vector<std::string>& SortingLayer::layers() { return Layers(); }

bool SortingLayer::Exists(const std::string& name) {
  const auto& l = Layers();
  return std::find(l.begin(), l.end(), name) != l.end();
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  const auto& l = Layers();
  // The three layers the game uses are checked first, without a search.
  if (name == "Default" || name.empty()) return 0;
  if (name == "Gameplay") return 1;
  if (name == "Foreground") return 2;
  auto it = std::find(l.begin(), l.end(), name);
  if (it != l.end()) return static_cast<int>(it - l.begin());
  static std::set<std::string> reported;
  // insert().second is true just the first time a name is seen, so repeated lookups log one
  // warning.
  if (reported.insert(name).second) Log::Warning("unknown sorting layer '" + name + "': drawn as Default");
  return 0;
}

void SortingLayer::Add(const std::string& name) {
  // Appending keeps existing values stable: the first new name gets 3, and a duplicate changes
  // nothing.
  if (!Exists(name)) Layers().push_back(name);
}

}  // namespace engine
