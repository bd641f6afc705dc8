// The remote configuration client: fetches one JSON object of keys and values
// with an HTTP GET from the configured address. The request runs on a worker
// thread with connect, read and overall timeouts, and its outcome reaches the
// main thread through the engine's dispatcher, so a slow or silent server
// never holds up a frame. No address means every fetch fails with an error,
// as on a device without network.
//
// Throttling: at most throttleFetches requests in any throttleWindow; a fetch
// beyond that fails as throttled until the oldest of them leaves the window.
// A server that answers 429 throttles the client for its Retry-After.
//
// Must not outlive the engine it was made under (the per-engine runtime owns it).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "services/remoteconfig/RemoteConfigService.h"

namespace services {

struct RemoteConfigSettings {
  std::string url;  // "http://host:port/path" or "https://..."; "" = none configured
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds readTimeout{5000};
  // From the request to the last byte of the body.
  std::chrono::milliseconds totalTimeout{10000};
  int throttleFetches = 5;
  std::chrono::seconds throttleWindow{3600};
  size_t maxResponseBytes = 1 << 20;

  static constexpr const char* kResource = "config/remote";
  // The settings file, content/config/remote.json: {"url": "...",
  // "connect_timeout_s": 3, "read_timeout_s": 5, "total_timeout_s": 10,
  // "throttle_fetches": 5, "throttle_window_s": 3600, "max_response_bytes":
  // 1048576}, every member optional. No file gives the defaults; a malformed
  // one throws engine::ContentError naming the file and the member.
  static RemoteConfigSettings Load();
  static RemoteConfigSettings FromJson(const std::string& text, const std::string& file);
};

// "http://127.0.0.1:8080/a/b.json" -> base "http://127.0.0.1:8080", path
// "/a/b.json" (path "/" when none). False for anything but http and https.
bool SplitConfigUrl(const std::string& url, std::string& base, std::string& path);

class HttpRemoteConfig : public RemoteConfigService {
 public:
  explicit HttpRemoteConfig(RemoteConfigSettings settings);
  // Stops the requests in flight (their continuations never run) and waits for their threads.
  ~HttpRemoteConfig() override;
  HttpRemoteConfig(const HttpRemoteConfig&) = delete;
  HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

  void SetDefaultsAsync(const ConfigDefaults& defaults, std::function<void(TaskResult)> done) override;
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(TaskResult)> done) override;
  void ActivateAsync(std::function<void(TaskResult, bool activated)> done) override;
  ConfigInfo Info() const override;
  ConfigValue GetValue(const std::string& key) const override;

  // Requests whose HTTP exchange has not finished yet (tests wait on it).
  int RequestsInFlight() const;
  const RemoteConfigSettings& settings() const { return _settings; }

 private:
  struct Core;
  RemoteConfigSettings _settings;
  std::shared_ptr<Core> _core;
};

}  // namespace services
