/*
 * Records analytics events in the shared journal and keeps the returned, stamped copies in memory.
 * The dependency check does no real checking: it posts the configured status back through
 * PostAfterFrames.
 */
#include "services/analytics/LocalAnalytics.h"

#include <algorithm>

#include "engine/core/RecentHistory.h"
#include "services/async/MainThread.h"

namespace services {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

// A null journal is replaced by a memory-only one, so the other methods can use _journal without a
// check.
LocalAnalytics::LocalAnalytics(std::shared_ptr<EventJournal> journal, LocalAnalyticsSettings settings)
    : _journal(journal ? std::move(journal) : std::make_shared<EventJournal>("")), _settings(settings) {}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (!done) return;
  // Copied now, so the posted answer needs nothing from this object.
  DependencyStatus status = _settings.dependencyStatus;
  PostAfterFrames(std::max(1, _settings.dependencyCheckFrames),
                  [status, done = std::move(done)] { done(status); });
}

void LocalAnalytics::LogEvent(const std::string& name, std::vector<EventParam> params) {
  // Checked before Append, so a dropped event uses up no sequence number and leaves no gap in the
  // journal.
  if (!_collectionEnabled) return;
  engine::AppendRecent(_events, _journal->Append(EventJournal::kAnalyticsSink, name, std::move(params)), kKeptEvents);
}

}  // namespace services
