// Breaking a picture into falling fragments, as bottles and objects that
// shatter on the ground do: the fragments are cut ahead (20 extra cut points),
// hidden under the object; at the break they drop under physics inside the
// level and are cleared away a second later.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/fracture/Fracture2D.h"

namespace props {

inline constexpr int kShatterExtraPoints = 20;
inline constexpr float kFragmentSeconds = 1;
inline constexpr const char* kFragmentLayer = "Foreground";

// The object's fragmentation component, added (with 20 extra points) when it has none.
engine::Fracture2D* ShatterComponent(engine::GameObject* object);
// Cuts the picture now: fragments under the object, inactive, each drawn as
// one unit on "Foreground".
void PrepareShatter(engine::Fracture2D* breaker);
// Breaks the object: prepared fragments move under its grandparent and fall,
// the object is destroyed, and one second later the fragments are too. With
// nothing prepared the picture is cut at once (if the component allows it)
// and those fragments stay. Returns the fragments that fell.
std::vector<engine::Handle<engine::GameObject>> Shatter(engine::GameObject* object, engine::Fracture2D* breaker);

}  // namespace props
