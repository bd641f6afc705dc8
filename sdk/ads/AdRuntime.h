// The state of the ad layer, held per engine (a run has one engine; a test
// gets a fresh one): the mediation service the adapter talks to, the
// contents of the class-wide callback slots, and the CAd entry point.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "services/ads/AdMediationService.h"

namespace Velmaro::Ad {

class CAd;

class AdRuntime : public engine::EngineExtension {
 public:
  AdRuntime();
  ~AdRuntime() override;
  static AdRuntime& Current() { return engine::Engine::Current().Extension<AdRuntime>(); }

  std::shared_ptr<services::AdMediationService> mediation;
  // What each class-wide slot holds, by the slot's address.
  std::unordered_map<const void*, std::function<void()>> slots;
  std::unique_ptr<CAd> cad;
};

// Installs the mediation service the ad layer uses (before CAd::Init).
void UseMediationService(std::shared_ptr<services::AdMediationService> service);
// The installed service; when none is, the simulated network with the
// settings of content/config/ads.json is installed first.
services::AdMediationService& MediationService();

}  // namespace Velmaro::Ad
