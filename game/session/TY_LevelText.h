// TY_LevelText: the in-level page with the level caption ("Level 12").
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Text;
}

class TY_LevelText : public KQ::ViewPage {
 public:
  engine::Handle<engine::Text> Level;

  void SetText(const std::string& caption);
  std::string GetText() const;

  static void Reflect(engine::Fields<TY_LevelText>& f);
};
