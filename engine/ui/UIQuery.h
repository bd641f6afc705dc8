// Finding UI elements the way scripts name them: a path from a scene root
// ("Canvas/Layout0/TY_StartPanel/PlayBtn"), a bare name (the first active
// UI element of that name, in tree order), or the end of a path ("Ball_3/Btn":
// the first active element, in tree order, whose path ends with it).
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// The element, or null with the reason in error ("no UI element 'X'", "'X' is not active").
GameObject* FindUIElement(const std::string& nameOrPath, std::string* error = nullptr);
// Its centre in reference-view pixels (layout brought up to date first).
bool UIElementScreenCenter(const GameObject* element, Vec2& out);

}  // namespace engine
