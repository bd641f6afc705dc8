// TY_WinPanel: the page shown two seconds after a win, with the coins earned.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Text;
}

class TY_WinPanel : public KQ::ViewPage {
 public:
  engine::Handle<engine::Text> CoinText;

  void Show() override;
  void SetCoinText(const std::string& coins);

  static void Reflect(engine::Fields<TY_WinPanel>& f);
};
