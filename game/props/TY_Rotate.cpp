/*
 * Start launches one linear, endlessly repeating rotation tween; rotateMode and loopType, set from
 * the template, shape its passes.
 */
#include "game/props/TY_Rotate.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/props/PropLimits.h"

void TY_Rotate::Start() {
  _tween = engine::Tween::Rotate(transform(), static_cast<float>(Angles), Time, rotateMode)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, loopType);
}

void TY_Rotate::Reflect(engine::Fields<TY_Rotate>& f) {
  // The limits keep Time between 0.05 and 3600 seconds.
  f("Angles", &TY_Rotate::Angles)("Time", &TY_Rotate::Time, kPropPeriodLimits)("rotateMode", &TY_Rotate::rotateMode)(
      "loopType", &TY_Rotate::loopType);
}

GLASSFALL_COMPONENT(TY_Rotate)
