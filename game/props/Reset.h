// Reset: a debugging aid on some level templates: pressing R reloads the
// current scene.
#pragma once

#include "engine/core/Behaviour.h"

class Reset : public engine::Behaviour {
 protected:
  void Update() override;
};
