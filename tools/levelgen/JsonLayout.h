// A readable, stable text form of template JSON: short values (numbers,
// vectors, small objects such as a component's settings) stay on one line,
// everything else is indented by two spaces, so a change to a design shows
// as a small diff of the generated level.
#pragma once

#include <string>

#include "engine/json/Json.h"

namespace levels {

std::string LayoutJson(const engine::Json& value);

}  // namespace levels
