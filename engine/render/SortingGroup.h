// SortingGroup: the renderers of a subtree are drawn together, as one unit
// placed at the group's sorting layer and order; inside the group they keep
// their own order. Groups nest.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

class SortingGroup : public Behaviour {
 public:
  SortingGroup();
  std::string sortingLayerName = "Default";  // "sortingLayer" in templates
  int sortingOrder = 0;

  int sortingLayerValue() const;
  uint64_t creationIndex() const { return _creationIndex; }
  static void Reflect(Fields<SortingGroup>& f);

 private:
  uint64_t _creationIndex;
};

}  // namespace engine
