/*
 * Registers both instantiations of the mask template under separate component names.
 */
#include "widgets/UIObjectMask.h"

#include "engine/core/Fields.h"

GLASSFALL_COMPONENT_NAMED(KQ::UIObjectMask, "KQ.UIObjectMask")
GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::UIObjectMask, "Velmaro.ToolUtil.UIObjectMask")
