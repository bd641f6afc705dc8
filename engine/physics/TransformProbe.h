// TransformProbe: a transform's local pose and its parent's world matrix as
// the physics last saw or wrote them, so that a move by game code (which
// teleports or drives a body) is told apart from the simulation's own writes
// without any change notification from Transform.
#pragma once

#include <cstring>

namespace engine {

struct TransformProbe {
  const void* parent = nullptr;
  float v[13] = {};  // local x, y, rotation, scale x, y; parent matrix a..ty; parent rotation
  bool valid = false;

  bool Matches(const void* p, const float (&now)[13]) const {
    return valid && p == parent && std::memcmp(v, now, sizeof v) == 0;
  }
  void Set(const void* p, const float (&now)[13]) {
    parent = p;
    std::memcpy(v, now, sizeof v);
    valid = true;
  }
};

}  // namespace engine
