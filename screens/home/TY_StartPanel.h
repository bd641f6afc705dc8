// TY_StartPanel: the home page (play, settings, store, language).
#pragma once

#include "framework/views/PoolBase.h"

class TY_StartPanel : public KQ::ViewPage {};
