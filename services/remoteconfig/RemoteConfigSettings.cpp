/*
 * Builds the client's settings from the optional JSON file and splits configuration addresses.
 * FromJson starts from the struct's defaults and overwrites only the members present, passing each
 * number through a range check, so the first bad member throws and no half-read settings are
 * returned. SplitConfigUrl serves here purely as a validity test of the address.
 */
#include "engine/core/Serialization.h"
#include "services/config/ServiceConfig.h"
#include "services/remoteconfig/HttpRemoteConfig.h"

namespace services {

namespace remote_config_settings {

using nlohmann::json;

// A whole number of `member` within [low, high], or the ContentError that names the file and member.
long long Whole(const json& doc, const std::string& file, const char* member, long long low, long long high) {
  // at() throws the JSON library's own exception for an absent member, so callers test contains()
  // first to keep the default.
  const json& v = doc.at(member);
  // The type is tested before get, and a number written as 5.0 is refused because it parses as
  // floating point.
  if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high)
    throw engine::ContentError(file + ": \"" + member + "\" must be a whole number from " + std::to_string(low) +
                               " to " + std::to_string(high));
  return v.get<long long>();
}

// Seconds as a number (fractions allowed) within (0, 3600].
std::chrono::milliseconds Seconds(const json& doc, const std::string& file, const char* member) {
  const json& v = doc.at(member);
  if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > 3600)
    throw engine::ContentError(file + ": \"" + member + "\" must be a number of seconds above 0 and at most 3600");
  // Adding 0.5 rounds to the nearest millisecond: 0.0016 s is 1.6 ms, then 2.1, cut to 2 instead
  // of 1.
  return std::chrono::milliseconds(static_cast<long long>(v.get<double>() * 1000 + 0.5));
}

}  // namespace remote_config_settings

RemoteConfigSettings RemoteConfigSettings::Load() {
  std::string text, file;
  if (!LoadServiceConfigText(kResource, text, file)) return {};
  return FromJson(text, file);
}

RemoteConfigSettings RemoteConfigSettings::FromJson(const std::string& text, const std::string& file) {
  using namespace remote_config_settings;
  RemoteConfigSettings s;
  const json doc = ParseServiceConfig(text, file);
  s.url = ConfigText(doc, file, "url");
  std::string base, path;
  // An empty url means none is configured, so it skips the test; base and path are thrown away.
  if (!s.url.empty() && !SplitConfigUrl(s.url, base, path))
    throw engine::ContentError(file + ": \"url\" must be an http:// or https:// address");
  if (doc.contains("connect_timeout_s")) s.connectTimeout = Seconds(doc, file, "connect_timeout_s");
  if (doc.contains("read_timeout_s")) s.readTimeout = Seconds(doc, file, "read_timeout_s");
  if (doc.contains("total_timeout_s")) s.totalTimeout = Seconds(doc, file, "total_timeout_s");
  // The upper bound of 1000 also keeps the narrowing to int lossless.
  if (doc.contains("throttle_fetches")) s.throttleFetches = static_cast<int>(Whole(doc, file, "throttle_fetches", 1, 1000));
  if (doc.contains("throttle_window_s"))
    s.throttleWindow = std::chrono::seconds(Whole(doc, file, "throttle_window_s", 1, 7 * 24 * 3600));
  // From 2 bytes, the length of {}, the shortest JSON object, to 64 MiB.
  if (doc.contains("max_response_bytes"))
    s.maxResponseBytes = static_cast<size_t>(Whole(doc, file, "max_response_bytes", 2, 64 << 20));
  return s;
}

// On false, base and path are left untouched. Characters are compared as unsigned char, so UTF-8
// bytes above 0x7f do not turn negative and fall under the 0x20 test.
bool SplitConfigUrl(const std::string& url, std::string& base, std::string& path) {
  // Spaces and control characters would end up in the request line.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  for (const std::string prefix : {"http://", "https://"}) {
    if (url.rfind(prefix, 0) != 0) continue;
    // The search starts after the scheme, so its own slashes do not end the host.
    const size_t end = url.find_first_of("/?#", prefix.size());
    const std::string authority = url.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
    // A host is needed; user names and passwords in the address are not taken.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    base = prefix + authority;
    std::string rest = end == std::string::npos ? "" : url.substr(end);
    rest = rest.substr(0, rest.find('#'));  // a fragment is not sent
    path = rest.empty() || rest[0] != '/' ? "/" + rest : rest;
    return true;
  }
  return false;
}

}  // namespace services
