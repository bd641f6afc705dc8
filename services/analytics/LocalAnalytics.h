// The local analytics service: events go to analytics.jsonl of the data
// folder (through the shared EventJournal) and stay in memory for tests. The
// dependency check answers after a simulated delay of a few frames, so a
// headless run sees it on the same frame every time.
#pragma once

#include <memory>

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/EventJournal.h"

namespace services {

struct LocalAnalyticsSettings {
  // What the dependency check reports (tests and fault drills set a failure).
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  // Frames between the request and the answer; at least 1 (the answer is
  // never given inside the request).
  int dependencyCheckFrames = 2;
};

class LocalAnalytics : public AnalyticsService {
 public:
  explicit LocalAnalytics(std::shared_ptr<EventJournal> journal, LocalAnalyticsSettings settings = {});

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { _collectionEnabled = enabled; }
  void SetSessionTimeout(std::chrono::seconds timeout) override { _sessionTimeout = timeout; }
  // Recorded while collection is enabled (the default); dropped otherwise.
  void LogEvent(const std::string& name, std::vector<EventParam> params) override;

  // The events this service recorded, oldest first: the most recent few
  // thousand (the journal's file keeps them all).
  const std::vector<EventRecord>& Events() const { return _events; }
  static constexpr size_t kKeptEvents = 1024;
  bool collectionEnabled() const { return _collectionEnabled; }
  std::chrono::seconds sessionTimeout() const { return _sessionTimeout; }
  const std::shared_ptr<EventJournal>& journal() const { return _journal; }

 private:
  std::shared_ptr<EventJournal> _journal;
  LocalAnalyticsSettings _settings;
  bool _collectionEnabled = true;
  std::chrono::seconds _sessionTimeout{30 * 60};
  std::vector<EventRecord> _events;
};

}  // namespace services
