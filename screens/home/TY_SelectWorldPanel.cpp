#include "screens/home/TY_SelectWorldPanel.h"

#include "engine/core/Fields.h"

GLASSFALL_COMPONENT(TY_SelectWorldPanel)
