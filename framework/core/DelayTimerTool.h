// Calls later, built on tween sequences. Exists in the global namespace and in
// KQ: one class template with a tag per copy.
//
//   DelayTimerTool::DelayTimer(2, [] { ShowWinPage(); }, 0);   // once, 2 s of game time later
#pragma once

#include <functional>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "framework/core/Tags.h"

namespace framework {

template <class Tag>
class BasicDelayTimerTool {
 public:
  // count repetitions of [callback; wait delayedTimer], then finish, on real
  // time: callback at 0, d, ..., (count - 1) d and finish at count x d (at
  // once when count <= 0). The sequence stays after it completes, so its
  // holder can restart it.
  static engine::Sequence DelayTimer(float delayedTimer, std::function<void()> callback, int count,
                                     std::function<void()> finish) {
    engine::Sequence s = engine::Sequence::Create();
    for (int i = 0; i < count; ++i) s.AppendCallback(callback).AppendInterval(delayedTimer);
    s.AppendCallback(std::move(finish));
    s.SetAutoKill(false).SetUpdate(true);
    return s;
  }
  // callback once, delayedTimer seconds of game time later (loopTimes 0 or 1;
  // more repeats the call); freed when complete.
  static engine::Sequence DelayTimer(float delayedTimer, std::function<void()> callback, int loopTimes) {
    engine::Sequence s = engine::Sequence::Create();
    s.AppendCallback(std::move(callback));
    s.SetDelay(delayedTimer).SetLoops(loopTimes < 1 ? 1 : loopTimes);
    return s;
  }
  // A float from start to end over time seconds with the default ease.
  static engine::Tween DelayTimer(float start, float end, float time, std::function<void(float)> setter) {
    return engine::Tween::Float(start, end, time, std::move(setter));
  }
};

struct GlobalTag {};

}  // namespace framework

using DelayTimerTool = framework::BasicDelayTimerTool<framework::GlobalTag>;

namespace KQ {
using DelayTimerTool = framework::BasicDelayTimerTool<framework::KQTag>;
}
