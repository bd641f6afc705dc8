/*
 * Keeps the two services in the current engine's runtime and hands them out as raw pointers, which
 * stay owned by the runtime's shared pointers.
 */
#include "sdk/analytics/AnalyticsRuntime.h"

namespace Velmaro::Analytics {

void UseServices(std::shared_ptr<services::AnalyticsService> analytics,
                 std::shared_ptr<services::AttributionService> attribution) {
  auto& rt = AnalyticsRuntime::Current();
  rt.analytics = std::move(analytics);
  rt.attribution = std::move(attribution);
}

services::AnalyticsService* AnalyticsServiceOrNull() {
  // Tested first because Engine::Current() needs a current engine; without one the caller gets
  // null.
  if (!engine::Engine::HasCurrent()) return nullptr;
  return AnalyticsRuntime::Current().analytics.get();
}

services::AttributionService* AttributionServiceOrNull() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return AnalyticsRuntime::Current().attribution.get();
}

}  // namespace Velmaro::Analytics
