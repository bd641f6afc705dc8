/*
 * Records attribution events in the shared journal and simulates the service's answer about where
 * an installation came from. TrackEvent and TrackAdRevenue turn their input into typed parameters,
 * and Record adds the session parameters before appending. Start accepts one valid configuration
 * and reports "Organic" through the dispatcher unless that name was reported before. The memory of
 * that report lives in a state file in the journal's folder, or in a member when the journal has
 * no folder.
 */
#include "services/attribution/LocalAttribution.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RecentHistory.h"
#include "engine/json/Json.h"

namespace fs = std::filesystem;

namespace services {

LocalAttribution::LocalAttribution(std::shared_ptr<EventJournal> journal)
    : _journal(journal ? std::move(journal) : std::make_shared<EventJournal>("")) {}

// Keeps the length and the last four characters: "abcdefgh" becomes "****efgh". Four characters or
// fewer are masked completely, since showing the tail would show the whole value.
std::string LocalAttribution::MaskedAdUnit(const std::string& adUnit) {
  constexpr size_t kShown = 4;
  if (adUnit.size() <= kShown) return std::string(adUnit.size(), '*');
  return std::string(adUnit.size() - kShown, '*') + adUnit.substr(adUnit.size() - kShown);
}

bool LocalAttribution::IsValidAppToken(const std::string& token) {
  if (token.size() != 12) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Replaces a known key in place, so it keeps its original position: after a=1, b=2, a=3 the order
// is a=3, b=2.
void LocalAttribution::AddSessionCallbackParameter(const std::string& key, const std::string& value) {
  for (auto& [k, v] : _session) {
    if (k == key) {
      v = value;
      return;
    }
  }
  _session.emplace_back(key, value);
}

void LocalAttribution::Start(const AttributionConfig& config) {
  if (_started) {
    engine::Log::Warning("attribution: the service is already started; the second start is ignored");
    return;
  }
  if (!IsValidAppToken(config.appToken)) {
    // The token is an account setting: the message names the problem, never the value.
    engine::Log::Error("attribution: the app token is not 12 lower-case letters and digits; the service is not started");
    return;
  }
  _config = config;
  _started = true;
  // Without a callback nothing is remembered, so a later run that sets one still gets the answer.
  if (!_config.attributionChanged) return;
  const std::string tracker = "Organic";
  if (AlreadyReported(tracker)) return;
  // Remembered before the callback runs, so a later start on the same folder finds the name and
  // posts nothing.
  RememberReported(tracker);
  AttributionInfo info;
  info.trackerName = tracker;
  info.network = tracker;
  // Like the real service, the answer arrives later, on the main thread.
  engine::Engine::Current().dispatcher().Post([callback = _config.attributionChanged, info] { callback(info); });
}

// Session parameters follow the event's own. A key present in both is written twice, as nothing
// merges them.
void LocalAttribution::Record(std::string name, std::vector<EventParam> params) {
  for (const auto& [k, v] : _session) params.push_back({k, v});
  engine::AppendRecent(_events, _journal->Append(EventJournal::kAttributionSink, std::move(name), std::move(params)),
                       kKeptEvents);
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  std::vector<EventParam> params;
  for (const auto& [k, v] : event.callbackParameters) params.push_back({k, v});
  // Tests whether a revenue was set, not its amount: a revenue of 0 is still recorded with its
  // currency, while a currency without revenue is left out.
  if (event.revenue) {
    params.push_back({"revenue", *event.revenue});
    params.push_back({"currency", event.currency});
  }
  Record(event.token, std::move(params));
}

void LocalAttribution::TrackAdRevenue(const AdRevenue& revenue) {
  Record("ad_revenue", {{"source", revenue.source},
                        {"revenue", revenue.revenue},
                        {"currency", revenue.currency},
                        {"network", revenue.network},
                        {"ad_unit", MaskedAdUnit(revenue.adUnit)},
                        {"placement", revenue.placement}});
}

// A state file that is absent, malformed or without a text "trackerName" counts as not reported,
// so the answer is given again. The false passed to parse makes bad JSON yield a non-object
// instead of an exception.
bool LocalAttribution::AlreadyReported(const std::string& trackerName) {
  const std::string& dir = _journal->dataDir();
  if (dir.empty()) return _reportedInMemory == trackerName;
  std::ifstream in(fs::path(dir) / kStateFile, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  engine::Json j = engine::Json::parse(ss.str(), nullptr, false);
  if (!j.is_object()) return false;
  auto it = j.find("trackerName");
  return it != j.end() && it->is_string() && it->get<std::string>() == trackerName;
}

void LocalAttribution::RememberReported(const std::string& trackerName) {
  _reportedInMemory = trackerName;
  const std::string& dir = _journal->dataDir();
  if (dir.empty()) return;
  engine::Json j = engine::Json::object();
  j["trackerName"] = trackerName;
  const fs::path file = fs::path(dir) / kStateFile;
  // Written beside the target and then renamed over it, so an interrupted write does not leave a
  // half-written state file under the real name.
  const fs::path temp = fs::path(dir) / (std::string(kStateFile) + ".tmp");
  {
    // The enclosing block closes the stream before the rename, which pushes out buffered text and
    // lets Windows move the file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << engine::DumpCompact(j) << '\n';
    if (!out) {
      engine::Log::Error("attribution: cannot write " + temp.string());
      return;
    }
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) engine::Log::Error("attribution: cannot write " + file.string() + ": " + ec.message());
}

}  // namespace services
