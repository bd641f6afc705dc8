// Starting the analytics layer on the local services, until the SDK bootstrap
// takes this over: creates the analytics and attribution services on the
// event files of the data folder, creates the player record (so the first
// run's time is the first start), and runs the analytics dependency check,
// which sets CData::isOK when it succeeds a few frames later.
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
// main thread, with the preferences store already open; a second call keeps
// the services of the first and returns them.
LocalAnalyticsHandles StartLocalAnalytics(const std::string& dataDir,
                                          const services::LocalAnalyticsSettings& settings = {});

}  // namespace Velmaro::Analytics
