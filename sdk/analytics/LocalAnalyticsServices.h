// The analytics and attribution services of a run on the local stand-ins:
// both write to the event files of the data folder through one journal. The
// SDK bootstrap then runs the dependency check that turns analytics on.
#pragma once

#include <memory>
#include <string>

#include "services/analytics/EventJournal.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/attribution/LocalAttribution.h"

namespace Velmaro::Analytics {

struct LocalAnalyticsHandles {
  std::shared_ptr<services::EventJournal> journal;
  std::shared_ptr<services::LocalAnalytics> analytics;
  std::shared_ptr<services::LocalAttribution> attribution;
};

// dataDir empty: the events are kept in memory only. Call once per run, on the
// main thread; a second call keeps the services of the first and returns them.
LocalAnalyticsHandles InstallLocalAnalytics(const std::string& dataDir,
                                            const services::LocalAnalyticsSettings& settings = {});

}  // namespace Velmaro::Analytics
