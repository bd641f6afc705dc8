// SceneObjectPoolInfo: carried by each clone of an expiring pool. Names the
// pool, and returns the clone to it lifetime seconds (game time) after the
// clone is activated. Deactivating the clone (an early return) or destroying
// it cancels the countdown, so a clone is never returned twice by it.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace Velmaro::ToolUtil {

class SceneObjectPoolInfo : public engine::Behaviour {
 public:
  SceneObjectPoolInfo() { _wantsFrameCalls = false; }

  // Seconds from activation until the clone returns itself; 0 or less: never.
  float lifetime = 0;
  std::string poolName;

  static void Reflect(engine::Fields<SceneObjectPoolInfo>& f);

 protected:
  void OnEnable() override;

 private:
  engine::Routine ReturnAfter(float seconds);
};

}  // namespace Velmaro::ToolUtil
