#include "screens/home/TY_StartPanel.h"

#include "engine/core/Fields.h"

GLASSFALL_COMPONENT(TY_StartPanel)
