/*
 * Starts a timed return whenever the clone is enabled with a positive lifetime, and hands it back
 * through SceneObjectPoolMgr when the time is up.
 */
#include "framework/pools/SceneObjectPoolInfo.h"

#include "engine/core/Fields.h"
#include "framework/pools/SceneObjectPoolMgr.h"

namespace Velmaro::ToolUtil {

void SceneObjectPoolInfo::OnEnable() {
  // Deactivation and destruction stop the routine: an early return is final.
  if (lifetime > 0) StartRoutine(ReturnAfter(lifetime));
}

engine::Routine SceneObjectPoolInfo::ReturnAfter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // The pool is looked up by name only now, so if it was forgotten meanwhile nothing happens.
  SceneObjectPoolMgr::Instance()->RemoveSceneObject(poolName, gameObject());
}

void SceneObjectPoolInfo::Reflect(engine::Fields<SceneObjectPoolInfo>& f) {
  f("lifetime", &SceneObjectPoolInfo::lifetime)("poolName", &SceneObjectPoolInfo::poolName);
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::SceneObjectPoolInfo, "Velmaro.ToolUtil.SceneObjectPoolInfo")
