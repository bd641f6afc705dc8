// TY_EscapeHome: Escape during a level leaves it for the world page, the way
// the home buttons of the result and pause pages do. Sits on the in-level bar,
// which is shown exactly while a level is on screen.
#pragma once

#include "engine/core/Behaviour.h"

class TY_EscapeHome : public engine::Behaviour {
 protected:
  void Update() override;
};
