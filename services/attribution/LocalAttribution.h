// The local attribution service: every tracked event and revenue record goes
// to attribution.jsonl of the data folder (through the shared EventJournal)
// and stays in memory for tests. Events are recorded whether or not the
// service was started, so nothing the game tracks early is lost. After a
// start with a valid app token it reports the installation as "Organic",
// once per data folder.
#pragma once

#include <memory>

#include "services/analytics/EventJournal.h"
#include "services/attribution/AttributionService.h"

namespace services {

class LocalAttribution : public AttributionService {
 public:
  explicit LocalAttribution(std::shared_ptr<EventJournal> journal);

  void AddSessionCallbackParameter(const std::string& key, const std::string& value) override;
  // Needs a 12-character app token of lower-case letters and digits; an invalid
  // token or a second start is reported on the log and changes nothing.
  void Start(const AttributionConfig& config) override;
  bool IsStarted() const override { return _started; }
  // Line: name = the token; parameters: the event's callback parameters, then
  // "revenue" (double) and "currency" when set, then the session parameters.
  void TrackEvent(const AttributionEvent& event) override;
  // Line: name "ad_revenue"; parameters "source", "revenue" (double),
  // "currency", "network", "ad_unit" (masked), "placement", then the session
  // parameters.
  void TrackAdRevenue(const AdRevenue& revenue) override;

  // The lines recorded, oldest first: the most recent few thousand (the
  // journal's file keeps them all).
  const std::vector<EventRecord>& Events() const { return _events; }
  static constexpr size_t kKeptEvents = 1024;
  const std::vector<std::pair<std::string, std::string>>& sessionParameters() const { return _session; }
  const AttributionConfig& config() const { return _config; }

  static bool IsValidAppToken(const std::string& token);
  // An ad unit id as the sink writes it: an account setting, so only its last
  // four characters show ("************3f9a"), enough to tell units apart.
  static std::string MaskedAdUnit(const std::string& adUnit);
  // The file that remembers the attribution already reported in a data folder.
  static constexpr const char* kStateFile = "attribution-state.json";

 private:
  void Record(std::string name, std::vector<EventParam> params);
  bool AlreadyReported(const std::string& trackerName);
  void RememberReported(const std::string& trackerName);

  std::shared_ptr<EventJournal> _journal;
  std::vector<std::pair<std::string, std::string>> _session;
  AttributionConfig _config;
  bool _started = false;
  std::string _reportedInMemory;
  std::vector<EventRecord> _events;
};

}  // namespace services
