/*
 * Hands waking to KeepFirstAcrossScenes with this class's own flag, apart from other classes'
 * flags.
 */
#include "sdk/bootstrap/VelmaroToolUtil.h"

#include "engine/core/Fields.h"

namespace Velmaro {

void VelmaroToolUtil::Awake() { KeepFirstAcrossScenes(*this, IsVelmaroToolUtil); }

}  // namespace Velmaro

GLASSFALL_COMPONENT_NAMED(Velmaro::VelmaroToolUtil, "Velmaro.VelmaroToolUtil")
