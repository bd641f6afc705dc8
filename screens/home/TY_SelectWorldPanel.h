// TY_SelectWorldPanel: the world selection page with its star and level counters and locks.
#pragma once

#include "framework/views/PoolBase.h"

class TY_SelectWorldPanel : public KQ::ViewPage {};
