/*
 * Builds one journal and the two services that write to it, hands the services to the analytics
 * layer through UseServices and keeps all three handles with the engine. A repeated call returns
 * those handles and ignores its own arguments.
 */
#include "sdk/analytics/LocalAnalyticsServices.h"

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsRuntime.h"

namespace Velmaro::Analytics {

namespace local_analytics_services {
// The local services of this engine's run, kept for a repeated installation.
struct Installed : engine::EngineExtension {
  // Kept in an engine extension rather than in a static variable, so a new engine starts with
  // false and can install its own services.
  bool done = false;
  LocalAnalyticsHandles handles;
};
}  // namespace local_analytics_services

LocalAnalyticsHandles InstallLocalAnalytics(const std::string& dataDir, const services::LocalAnalyticsSettings& settings) {
  auto& state = engine::Engine::Current().Extension<local_analytics_services::Installed>();
  if (state.done) {
    engine::Log::Warning("analytics: the local services are already installed; the second installation is ignored");
    return state.handles;
  }
  state.done = true;
  auto journal = std::make_shared<services::EventJournal>(dataDir);
  state.handles = {journal, std::make_shared<services::LocalAnalytics>(journal, settings),
                   std::make_shared<services::LocalAttribution>(journal)};
  UseServices(state.handles.analytics, state.handles.attribution);
  return state.handles;
}

}  // namespace Velmaro::Analytics
