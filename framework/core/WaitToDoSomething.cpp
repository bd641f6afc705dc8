/*
 * Registers the KQ and the Velmaro::ToolUtil wait components, each under its own name.
 */
#include "framework/core/WaitToDoSomething.h"

#include "engine/core/Fields.h"

GLASSFALL_COMPONENT_NAMED(KQ::WaitToDoSomething, "KQ.WaitToDoSomething")
GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::WaitToDoSomething, "Velmaro.ToolUtil.WaitToDoSomething")
