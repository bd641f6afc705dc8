// TY_BottleObjs: on the container of a level's bottles; when it starts, every
// direct child whose name contains "bottle" becomes a TY_Bottle.
#pragma once

#include "engine/core/Behaviour.h"

class TY_BottleObjs : public engine::Behaviour {
 public:
  void Start() override;
};
