/*
 * Installs the two services on a shared journal, creates the player record and then requests the
 * dependency check, whose result decides whether CData::isOK is set. The handles are returned
 * without waiting for that result, so a caller must not take isOK as set on return.
 */
#include "sdk/analytics/LocalAnalyticsStart.h"

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsRuntime.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/GamePlayer.h"

namespace Velmaro::Analytics {

namespace {
// The local services of this engine's run, kept for a repeated start.
struct LocalStart : engine::EngineExtension {
  bool started = false;
  LocalAnalyticsHandles handles;
};
}  // namespace

LocalAnalyticsHandles StartLocalAnalytics(const std::string& dataDir, const services::LocalAnalyticsSettings& settings) {
  auto& state = engine::Engine::Current().Extension<LocalStart>();
  if (state.started) {
    engine::Log::Warning("analytics: the local services are already started; the second start is ignored");
    return state.handles;
  }
  state.started = true;
  auto journal = std::make_shared<services::EventJournal>(dataDir);
  state.handles = {journal, std::make_shared<services::LocalAnalytics>(journal, settings),
                   std::make_shared<services::LocalAttribution>(journal)};
  UseServices(state.handles.analytics, state.handles.attribution);
  // Called for its side effect: building the record fixes the first-run time at this start, not at
  // the first milestone that asks for it. It reads and writes preferences.
  Velmaro::Ad::GamePlayer::Instance();
  // Requested after UseServices, so the services are already in place when isOK turns true.
  state.handles.analytics->CheckAndFixDependencies([](services::DependencyStatus status) {
    if (status == services::DependencyStatus::Available) {
      CData::isOK = true;
    } else {
      engine::Log::Error(std::string("analytics: the dependency check failed (") +
                         services::DependencyStatusName(status) + "); no analytics events are sent in this run");
    }
  });
  return state.handles;
}

}  // namespace Velmaro::Analytics
