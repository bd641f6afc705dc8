// TY_ResultInfo: what a result page says about the attempt just ended: the
// level's caption (the text of key "Level", a space and the level number)
// and, on the win page, as many stars as were earned. Refreshed each time the
// page is shown; the result pages use it until their own classes do this.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class TY_ResultInfo : public engine::Behaviour {
 public:
  engine::Handle<engine::Text> LevelText;
  // The star pictures in order; star i is shown when the attempt earned more than i stars.
  std::vector<engine::Handle<engine::GameObject>> Stars;

  static void Reflect(engine::Fields<TY_ResultInfo>& f);

 protected:
  void OnEnable() override;
};
