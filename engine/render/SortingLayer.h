// Sorting layers by name, drawn in order: "Default" < "Gameplay" < "Foreground".
// Renderers name their layer; within a layer, order in layer and then
// creation order decide.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  // Position of the layer in drawing order (0 = drawn first). An unknown name
  // draws as "Default" (and is reported once on stderr).
  static int GetLayerValueFromName(const std::string& name);
  static bool Exists(const std::string& name);
  // Appends a layer in front of every existing one (content with more layers).
  static void Add(const std::string& name);
  static const std::vector<std::string>& layers();
};

}  // namespace engine
