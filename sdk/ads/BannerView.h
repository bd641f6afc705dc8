// Put on a screen that shows the bottom banner: the banner comes with the
// screen and goes with it. Before the ad layer exists it only reports "C_Play".
#pragma once

#include "engine/core/Behaviour.h"

namespace Velmaro::Ad {

class BannerView : public engine::Behaviour {
 public:
  BannerView() { _wantsFrameCalls = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Velmaro::Ad
