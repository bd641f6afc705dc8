// tagDate: the state of one label that RollValue rolls: the value it started
// from, shows and moves to, and when the roll began (milliseconds of
// RollValue::GetTime).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Velmaro::ToolUtil {

struct tagDate {
  // The scene object whose Text shows the value.
  engine::Handle<engine::GameObject> label;
  float startValue = 0;
  float tempValue = 0;  // the value shown
  float endValue = 0;
  bool isRolling = false;
  int64_t startTime = 0;
  // The length of this label's roll in milliseconds, taken when it began, so
  // a roll started on the other label with another length leaves it alone.
  float rollDuration = 1000;
  // Run once per frame, after drawing, while the label rolls.
  std::function<void()> timerFunction;
  // The label's own per-frame routine, so two labels roll independently.
  engine::RoutineId routine;
};

}  // namespace Velmaro::ToolUtil
