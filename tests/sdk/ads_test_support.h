// Shared set-up of the ad layer's tests: the analytics services ready in
// memory, a simulated network with quick outcomes installed, and helpers to
// read the ad events and the stored gate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAd.h"
#include "sdk/ads/CAdMAX.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "tests/sdk/analytics_test_support.h"

namespace ads_test {

class AdsTest : public analytics_test::AnalyticsTest {
 protected:
  // Loads take one frame and nothing fails unless a test says so.
  static services::SimulatedAdSettings Quick() {
    services::SimulatedAdSettings s;
    s.initLatency = 0;
    for (auto& f : s.formats) f.latency = 0;
    return s;
  }

  // Analytics ready, then CAd::Init over a simulated network, then the frames
  // its initialisation and first loads take.
  void StartAds(services::SimulatedAdSettings settings = Quick()) {
    StartReady();
    network = std::make_shared<services::SimulatedAdNetwork>(settings);
    Velmaro::Ad::UseMediationService(network);
    Velmaro::Ad::CAd::instance()->Init();
    ad = static_cast<Velmaro::Ad::CAdMAX*>(Velmaro::Ad::CAd::instance()->ad.get());
    RunFrames(3);
  }

  // Ends this engine and starts an empty one: a new run with an empty store.
  void FreshEngine() {
    network.reset();
    ad = nullptr;
    _seen = 0;
    engine.reset();
    engine::Prefs::UseMemory();
    engine = std::make_unique<engine::Engine>();
  }

  // The analytics events since the last call, by name.
  std::vector<std::string> NewEvents() {
    std::vector<std::string> out;
    const auto& events = local.analytics->Events();
    for (size_t i = _seen; i < events.size(); ++i) out.push_back(events[i].name);
    _seen = events.size();
    return out;
  }
  bool HasEvent(const std::vector<std::string>& events, const std::string& name) const {
    return std::find(events.begin(), events.end(), name) != events.end();
  }
  // The gate as stored, as seconds from now (the clock stands still in tests).
  long long StoredGateFromNow() const {
    engine::Clock::TimePoint gate;
    if (!engine::Clock::ParseLocal(engine::Prefs::GetString("VELMARO_AD_LAST_TIME_KEY"), gate)) return -99999;
    return std::chrono::duration_cast<std::chrono::seconds>(gate - engine::Clock::Now()).count();
  }

  std::shared_ptr<services::SimulatedAdNetwork> network;
  Velmaro::Ad::CAdMAX* ad = nullptr;

 private:
  size_t _seen = 0;
};

}  // namespace ads_test
