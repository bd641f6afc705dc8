// The state of the analytics layer, held per engine (a run has one engine; a
// test gets a fresh one): the readiness flag behind CData::isOK, the services
// the facade reports to, and the single instances of the counters and the
// player record.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"

namespace Velmaro::Analytics {

class AnalyticsRuntime : public engine::EngineExtension {
 public:
  static AnalyticsRuntime& Current() { return engine::Engine::Current().Extension<AnalyticsRuntime>(); }

  bool isOK = false;
  std::shared_ptr<services::AnalyticsService> analytics;
  std::shared_ptr<services::AttributionService> attribution;

  // The single T of this engine: constructed on first use, kept, and then
  // (when init is set) initialised with T::Init().
  template <class T>
  T* Single(bool init) {
    auto it = _singles.find(typeid(T));
    if (it != _singles.end()) return static_cast<T*>(it->second.get());
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    _singles.emplace(typeid(T), std::move(owned));
    if constexpr (requires(T& t) { t.Init(); }) {
      if (init) raw->Init();
    }
    return raw;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> _singles;
};

// Installs the services the facade reports to (either may be null: its events
// are then dropped).
void UseServices(std::shared_ptr<services::AnalyticsService> analytics,
                 std::shared_ptr<services::AttributionService> attribution);
services::AnalyticsService* AnalyticsServiceOrNull();
services::AttributionService* AttributionServiceOrNull();

}  // namespace Velmaro::Analytics
