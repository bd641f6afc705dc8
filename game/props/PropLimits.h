// Bounds that templates must keep in the props' own fields.
#pragma once

#include "engine/core/Fields.h"

// The seconds a moving or turning prop may take for one pass: far shorter
// passes make its tween cross many loops a frame (and the prop a blur).
inline constexpr engine::FieldLimits kPropPeriodLimits{0.05, 3600};
