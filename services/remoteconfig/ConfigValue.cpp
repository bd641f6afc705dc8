/*
 * Reads a configuration value's text as a number or a truth value on request, giving nullopt when
 * the text does not fit, and names the fetch states.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "services/remoteconfig/RemoteConfigService.h"

namespace services {

std::optional<int64_t> ConfigValue::LongValue() const {
  int64_t v = 0;
  const char* end = _text.data() + _text.size();
  auto [ptr, ec] = std::from_chars(_text.data(), end, v);
  // The whole text must be the number: "12" gives 12, while "12.5" stops at the point and fails.
  // from_chars also refuses leading spaces, a "+" and values beyond 64 bits.
  if (ec != std::errc() || ptr != end || _text.empty()) return std::nullopt;
  return v;
}

std::optional<double> ConfigValue::DoubleValue() const {
  double v = 0;
  const char* end = _text.data() + _text.size();
  auto [ptr, ec] = std::from_chars(_text.data(), end, v);
  // from_chars accepts "inf" and "nan", so they need the finite check.
  if (ec != std::errc() || ptr != end || _text.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> ConfigValue::BooleanValue() const {
  std::string lower = _text;
  // tolower is undefined for negative char values, hence unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  return std::nullopt;
}

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::NoFetchYet: return "NoFetchYet";
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  // Reached by a value outside the enumeration.
  return "Failure";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::None: return "None";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
    case FetchFailureReason::Invalid: return "Invalid";
  }
  return "Error";
}

}  // namespace services
