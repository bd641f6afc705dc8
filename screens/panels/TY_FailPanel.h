// TY_FailPanel: the page shown when the attempt is lost.
#pragma once

#include "framework/views/PoolBase.h"

class TY_FailPanel : public KQ::ViewPage {
 public:
  void Show() override;
};
