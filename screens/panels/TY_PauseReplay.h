// TY_PauseReplay: the in-level bar (pause, restart, skip).
#pragma once

#include "framework/views/PoolBase.h"

class TY_PauseReplay : public KQ::ViewPage {};
