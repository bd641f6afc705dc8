/*
 * Turns the reply to one request into a fetch outcome. ClassifyReply looks at the transport, then
 * the status, then the size, and the first failure decides; only a 2xx body that fits goes on to
 * ParseRemoteConfigBody. Malformed JSON comes back as a failure with a reason, not as an
 * exception, and no state is kept between calls.
 */
#include "services/remoteconfig/RemoteConfigResponse.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace services {

namespace remote_config_response {

struct TooDeep {};

std::chrono::seconds RetryAfter(const std::optional<std::string>& header) {
  if (!header) return kDefaultRetryAfter;
  long long seconds = 0;
  const char* begin = header->data();
  const char* end = begin + header->size();
  auto [ptr, ec] = std::from_chars(begin, end, seconds);
  // An HTTP date, or anything else than whole seconds, gets the default wait.
  if (ec != std::errc() || ptr != end || seconds < 0) return kDefaultRetryAfter;
  // "120" gives 120 s and "90000" is cut to 86400 s; "1.5" never gets here, because from_chars
  // stops at the dot and the default applies.
  return std::min(std::chrono::seconds(seconds), kMaxRetryAfter);
}

}  // namespace remote_config_response

ParsedConfig ParseRemoteConfigBody(std::string_view bytes) {
  using nlohmann::json;
  ParsedConfig out;
  json doc;
  try {
    doc = json::parse(bytes.begin(), bytes.end(), [](int depth, json::parse_event_t, json&) {
      // Throwing ends the parse at the first level past the limit, before a deeper tree is built.
      // TooDeep is no json::exception, so it reaches its own catch.
      if (depth > kMaxConfigDepth) throw remote_config_response::TooDeep{};
      return true;
    });
  } catch (const remote_config_response::TooDeep&) {
    out.error = "nested deeper than " + std::to_string(kMaxConfigDepth) + " levels";
    return out;
  } catch (const json::exception& e) {
    out.error = std::string("not valid JSON (") + e.what() + ")";
    return out;
  }
  if (!doc.is_object()) {
    out.error = std::string("not a JSON object but ") + doc.type_name();
    return out;
  }
  for (auto& [key, value] : doc.items()) {
    // The string "30" and the number 30 both become the text 30; [1, 2] becomes [1,2].
    out.values[key] = value.is_string() ? value.get<std::string>()
                                        : value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  out.ok = true;
  return out;
}

FetchOutcome ClassifyReply(const HttpReply& reply) {
  FetchOutcome out;
  if (!reply.transportError.empty()) {
    out.failure = FetchFailureReason::Error;
    out.problem = "no answer (" + reply.transportError + ")";
  } else if (reply.status == 429) {
    out.failure = FetchFailureReason::Throttled;
    out.retryAfter = remote_config_response::RetryAfter(reply.retryAfter);
    out.problem = "the server asks to wait " + std::to_string(out.retryAfter.count()) + " s";
  } else if (reply.status < 200 || reply.status > 299) {
    out.failure = FetchFailureReason::Error;
    out.problem = "HTTP status " + std::to_string(reply.status);
  } else if (reply.bodyTooLarge) {
    // Tested after the status, so an oversized 500 page counts as Error, and before parsing, since
    // a body cut at the limit would be reported as bad JSON.
    out.failure = FetchFailureReason::Invalid;
    out.problem = "the response is larger than the limit";
  } else {
    ParsedConfig parsed = ParseRemoteConfigBody(reply.body);
    if (parsed.ok) {
      out.values = std::move(parsed.values);
    } else {
      out.failure = FetchFailureReason::Invalid;
      out.problem = "the response is " + parsed.error;
    }
  }
  return out;
}

}  // namespace services
