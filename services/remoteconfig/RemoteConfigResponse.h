// Turning what the configuration server sent into a fetch outcome, apart from
// any network code so that it can be tested (and fuzzed) on bytes alone.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/remoteconfig/RemoteConfigService.h"

namespace services {

// The body of a configuration response: one JSON object. Each member becomes
// a value: a string as it stands, any other JSON value (number, bool, null,
// array, object) as its compact JSON text. error says why a body is refused
// (not JSON, not an object, nested deeper than kMaxDepth).
struct ParsedConfig {
  bool ok = false;
  std::map<std::string, std::string> values;
  std::string error;
};
ParsedConfig ParseRemoteConfigBody(std::string_view bytes);

// What came back from one request.
struct HttpReply {
  std::string transportError;  // empty when a response arrived
  int status = 0;
  std::optional<std::string> retryAfter;  // the Retry-After header, when sent
  std::string body;
  bool bodyTooLarge = false;  // the body was cut off at the size limit
};

// The outcome of one fetch: failure None means the values arrived.
struct FetchOutcome {
  FetchFailureReason failure = FetchFailureReason::None;
  std::map<std::string, std::string> values;
  // For a throttled fetch: how long the server asks the client to wait.
  std::chrono::seconds retryAfter{0};
  std::string problem;  // why the fetch failed, for the log
};

// 2xx with a valid body: success; 429: throttled (Retry-After seconds, else a
// minute, at most a day); another status or no response: error; a 2xx body
// that is not a JSON object, or too large: invalid.
FetchOutcome ClassifyReply(const HttpReply& reply);

constexpr int kMaxConfigDepth = 32;
constexpr std::chrono::seconds kDefaultRetryAfter{60};
constexpr std::chrono::seconds kMaxRetryAfter{24 * 3600};

}  // namespace services
