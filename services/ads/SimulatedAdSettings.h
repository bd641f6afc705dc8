// How the simulated ad network behaves: per format the share of loads that
// fill, how long a load takes, the share of shows that fail to display, the
// share of rewarded ads closed early, the revenue of one impression and the
// name of the network that served it; the refresh interval of ad views, the
// watch times and the seed of its draws. Read from content/config/ads.json
// and overridden with `--ads key=value,...`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "services/ads/AdMediationService.h"

namespace services {

struct SimulatedFormatSettings {
  double fill = 1;          // share of loads that succeed, 0 to 1
  double latency = 0.5;     // seconds a load takes
  double displayError = 0;  // share of shows that fail to display, 0 to 1
  double skip = 0;          // share of shown ads closed early (only rewarded ads can be skipped)
  double revenue = 0.01;    // USD per impression
  std::string network = "Simulated";
};

struct SimulatedAdSettings {
  std::array<SimulatedFormatSettings, kAdFormatCount> formats;
  double initLatency = 0.2;          // seconds the initialisation takes
  double refresh = 30;               // seconds between refreshes of an ad view
  double interstitialWatch = 5;      // an interstitial or app-open ad: its close control appears after this
  double rewardedWatch = 15;         // a rewarded ad: the countdown before the reward
  uint64_t seed = 1;                 // same seed, same outcomes
  // A player closes full-screen ads (a window); otherwise a shown ad closes
  // by itself after its watch time (earlier when it is skipped).
  bool interactive = false;

  SimulatedFormatSettings& Of(AdFormat format) { return formats[static_cast<size_t>(format)]; }
  const SimulatedFormatSettings& Of(AdFormat format) const { return formats[static_cast<size_t>(format)]; }

  // The settings file: top-level fill, latency, display_error, skip, revenue
  // apply to every format, "formats" { "rewarded": {...}, ... } overrides them
  // per format (and names the network); also init_latency, refresh,
  // interstitial_watch, rewarded_watch, seed. Throws engine::ContentError
  // naming the file and the member for anything malformed or out of range.
  static SimulatedAdSettings FromJson(const std::string& text, const std::string& file);
  // content/config/ads.json of the content folder (no engine needed); the
  // built-in values when it is absent.
  static SimulatedAdSettings Load();

  static constexpr const char* kResource = "config/ads";

  // "fill=1,latency=0.2,skip=0": fill, latency, display_error, skip, revenue
  // set every format, "rewarded.fill=0" one format; also seed, refresh,
  // init_latency. Throws std::invalid_argument with a message naming the
  // offending key or value.
  void ApplyOverrides(const std::string& spec);
};

}  // namespace services
