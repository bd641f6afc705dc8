// The analytics service the game reports to: a dependency check that answers
// later on the main thread, event logging with typed parameters, and the
// collection switch and session timeout the SDK start-up sets.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "services/analytics/EventRecord.h"

namespace services {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};

// The status's name, as error lines report it ("UnavailableMissing").
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Checks (and where it can, fixes) what the service needs; `done` runs later,
  // on the main thread, through the engine's dispatcher.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetSessionTimeout(std::chrono::seconds timeout) = 0;
  // Parameters keep the order given.
  virtual void LogEvent(const std::string& name, std::vector<EventParam> params) = 0;
};

}  // namespace services
