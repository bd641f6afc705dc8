// The remote configuration server's response as anything on the network may
// send it: the first byte picks the status class and whether a Retry-After
// header comes with it (its text is the line that follows); the rest is the
// body. A reply is classified, never a crash, and a throttled one never asks
// to wait past a day.
#include <string_view>

#include "FuzzSupport.h"
#include "services/remoteconfig/RemoteConfigResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kStatuses[] = {200, 204, 429, 500, 301, 404};
  services::HttpReply reply;
  reply.status = kStatuses[data[0] % 6];
  std::string_view rest = fuzzing::Text(data + 1, size - 1);
  if (data[0] & 0x80) {
    size_t end = rest.find('\n');
    reply.retryAfter = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  reply.body = std::string(rest);
  services::ParsedConfig parsed = services::ParseRemoteConfigBody(reply.body);
  fuzzing::Require(parsed.ok || !parsed.error.empty());
  services::FetchOutcome outcome = services::ClassifyReply(reply);
  fuzzing::Require(outcome.retryAfter >= std::chrono::seconds(0) && outcome.retryAfter <= services::kMaxRetryAfter);
  return 0;
}
