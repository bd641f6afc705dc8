// The remote configuration service: key/value settings that a server can
// change without a new build. The game registers defaults, fetches the
// server's values (subject to a cache expiration and the service's
// throttling), activates them, and reads typed values: the active remote
// value of a key, else its default.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "services/async/TaskResult.h"

namespace services {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Invalid };

// What the service knows about its latest fetch.
struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  // When the values now fetched arrived (the epoch before any success).
  engine::Clock::TimePoint fetchTime{};
  // Until when fetches are refused (meaningful after a throttled fetch).
  engine::Clock::TimePoint throttledEndTime{};
};

enum class ValueSource { Static, Default, Remote };

// One value as the service holds it: text, read in the type the caller
// wants. A reading that does not fit the type gives nothing, never a guess.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : _text(std::move(text)), _source(source) {}

  // A decimal integer that fits 64 bits ("30", "-5"); nothing for "30.5", "abc" or "".
  std::optional<int64_t> LongValue() const;
  // A finite decimal number ("0.5", "1", "1e3").
  std::optional<double> DoubleValue() const;
  // "true"/"false" or "1"/"0", in any case.
  std::optional<bool> BooleanValue() const;
  const std::string& StringValue() const { return _text; }
  // Static: the key has neither a remote value nor a default.
  ValueSource source() const { return _source; }

 private:
  std::string _text;
  ValueSource _source = ValueSource::Static;
};

using DefaultValue = std::variant<int64_t, double, std::string, bool>;
using ConfigDefaults = std::vector<std::pair<std::string, DefaultValue>>;

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  // Registers defaults (in effect at once, replacing earlier defaults of the
  // same keys); done runs later on the main thread.
  virtual void SetDefaultsAsync(const ConfigDefaults& defaults, std::function<void(TaskResult)> done) = 0;
  // Asks the server for its values, unless values fetched less than
  // cacheExpiration ago are at hand (zero: always ask). done runs on the main
  // thread; the task faults when the fetch fails, and Info() says why.
  virtual void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(TaskResult)> done) = 0;
  // Makes the fetched values the active ones. done(result, activated) runs on
  // the main thread; activated is false when nothing new had been fetched.
  virtual void ActivateAsync(std::function<void(TaskResult, bool activated)> done) = 0;

  virtual ConfigInfo Info() const = 0;
  // The active remote value of key, else its default, else a static (empty) value.
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

}  // namespace services
