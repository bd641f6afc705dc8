// Timed waits run by a persistent behaviour: WaitForTimeToDo(t, fn) calls fn
// once after t seconds of game time; pending waits survive scene changes.
// One class template, instantiated for KQ and for Velmaro::ToolUtil.
#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

namespace framework {

template <class Tag>
class BasicWaitToDoSomething : public SingletonMonoBehaviour<BasicWaitToDoSomething<Tag>, Tag> {
 public:
  void WaitForTimeToDo(float time, std::function<void()> del) { this->StartRoutine(Wait(time, std::move(del))); }

 private:
  static engine::Routine Wait(float time, std::function<void()> del) {
    co_await engine::WaitForSeconds{time};
    if (del) del();
  }
};

}  // namespace framework

namespace KQ {
using WaitToDoSomething = framework::BasicWaitToDoSomething<framework::KQTag>;
}
namespace Velmaro::ToolUtil {
using WaitToDoSomething = framework::BasicWaitToDoSomething<framework::ToolUtilTag>;
}
