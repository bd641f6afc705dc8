// Put on a screen that shows the medium rectangle: while the screen is up
// the banner steps aside for the medium rectangle, and comes back after.
// Before the ad layer exists it does nothing.
#pragma once

#include "engine/core/Behaviour.h"

namespace Velmaro::Ad {

class MRECView : public engine::Behaviour {
 public:
  MRECView() { _wantsFrameCalls = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Velmaro::Ad
