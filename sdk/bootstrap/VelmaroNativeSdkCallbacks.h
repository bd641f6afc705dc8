// The receiver of ad events forwarded from the Android side. This platform
// forwards none, so it stays inert: it keeps one instance across scenes and
// ignores what ForwardEvent is given. VelmaroNativeSdk::init() would put it on
// a scene object of its own; nothing calls it on this platform.
#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineFlag.h"

namespace Velmaro {

class VelmaroNativeSdkCallbacks : public engine::Behaviour {
 public:
  static inline const std::string TAG = " Velmaro [VelmaroNativeSdkCallbacks] ";
  // The native ad events the Android side would forward.
  static const std::array<const char*, 18> kNativeEvents;

  // Receives one forwarded event (its properties as text); ignored.
  void ForwardEvent(const std::string& eventPropsStr);

  struct IsNativeCallbacksTag {};
  static inline engine::EngineFlag<IsNativeCallbacksTag> IsNativeCallbacks;

 protected:
  void Awake() override;
};

class VelmaroNativeSdk {
 public:
  // Creates the scene object "VelmaroNativeSdkCallbacks" with the receiver (once per run).
  static void init();
};

}  // namespace Velmaro
