// A scene object kept once across scene loads: the first one to wake keeps
// itself alive for the run, later copies (the start scene loaded again)
// destroy themselves as they wake.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/EngineFlag.h"

namespace Velmaro {

// The rule itself, for behaviours that keep their object that way: true when
// b is the first (its object now survives scene loads); false when an earlier
// one exists (b's object is destroyed at once). flag is the class's own.
template <class Flag>
bool KeepFirstAcrossScenes(engine::Behaviour& b, Flag& flag);

class VelmaroToolUtil : public engine::Behaviour {
 public:
  struct IsVelmaroToolUtilTag {};
  static inline engine::EngineFlag<IsVelmaroToolUtilTag> IsVelmaroToolUtil;

 protected:
  void Awake() override;
};

}  // namespace Velmaro

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

template <class Flag>
bool Velmaro::KeepFirstAcrossScenes(engine::Behaviour& b, Flag& flag) {
  if (flag) {
    engine::DestroyImmediate(b.gameObject());
    return false;
  }
  flag = true;
  engine::DontDestroyOnLoad(b.gameObject());
  return true;
}
