// The ad layer: the cost of one paced interstitial request end to end (the
// policy's bookkeeping and events, the simulated network's show, the frames
// until its close callback has run and the next ad is loaded), and the frame
// time of the home page drawn offscreen with the banner and the medium
// rectangle shown, against the same frame without them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/support/Figures.h"
#include "bench/support/Timing.h"
#include "bench/support/FreshGame.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAd.h"
#include "sdk/ads/CAdMAX.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/LocalAnalyticsServices.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace {

using bench::NowMs;

// Loads and shows that take no time, so a request costs only its own work.
services::SimulatedAdSettings Instant() {
  services::SimulatedAdSettings s;
  s.initLatency = 0;
  s.interstitialWatch = 0;
  s.rewardedWatch = 0;
  for (auto& f : s.formats) f.latency = 0;
  return s;
}

Velmaro::Ad::CAdBase* StartAds(engine::Engine& engine, const services::SimulatedAdSettings& settings) {
  Velmaro::Analytics::InstallLocalAnalytics("");
  Velmaro::Analytics::CData::isOK = true;  // as the SDK bootstrap sets it once the dependency check succeeds
  Velmaro::Ad::UseMediationService(std::make_shared<services::SimulatedAdNetwork>(settings));
  Velmaro::Ad::CAd::instance()->Init();
  engine.RunFrames(3);
  return Velmaro::Ad::CAd::instance()->ad.get();
}

double g_requestUs = 0, g_frameRatio = 0, g_bareFrameMs = 0, g_adsFrameMs = 0;
int64_t g_unanswered = 0;

void BM_PacedRequest(benchmark::State& state) {
  engine::Prefs::UseMemory();
  engine::Engine engine;
  Velmaro::Ad::CAdBase* ad = StartAds(engine, Instant());
  ad->AD_Level = 0;
  ad->AD_Between = 0;
  ad->setAdLastTime(0);
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bool closed = false;
    ad->ShowAdAnyway("Game", "GoHome", [&closed] { closed = true; });
    int frames = 0;
    while ((!closed || !ad->interstitialAdHas) && frames < 20) {
      engine.RunFrames(1);
      ++frames;
    }
    g_unanswered += closed ? 0 : 1;
    ++n;
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  g_requestUs = n > 0 ? us / static_cast<double>(n) : 0;
  state.SetItemsProcessed(n);
  engine::Prefs::UseMemory();
}
// Each request appends its events to the in-memory journal, so the run is bounded.
BENCHMARK(BM_PacedRequest)->Iterations(5000);

// The home page drawn offscreen; the median frame of batches with the two
// ad views shown and hidden, taken in turns so both meet the same machine.
void FrameOverhead() {
  bench::FreshGame game(true);
  engine::Application& app = game.app;
  // The scene's SDK bootstrap made the ad layer, over the simulated network of content/config.
  Velmaro::Ad::CAdBase* ad = Velmaro::Ad::CAd::instance()->ad.get();
  auto& network = Velmaro::Ad::MediationService();
  const auto* max = static_cast<Velmaro::Ad::CAdMAX*>(ad);
  app.Run(30);
  auto batch = [&](bool shown) {
    if (shown) {
      network.ShowAd(services::AdFormat::Banner, max->bannerAdUnitId);
      network.ShowAd(services::AdFormat::MRec, max->mrecAdUnitId);
    } else {
      network.HideAd(services::AdFormat::Banner, max->bannerAdUnitId);
      network.HideAd(services::AdFormat::MRec, max->mrecAdUnitId);
    }
    app.Run(2);
    double t0 = NowMs();
    app.Run(20);
    return (NowMs() - t0) / 20;
  };
  std::vector<double> bare, ads;
  for (int i = 0; i < 15; ++i) {
    bare.push_back(batch(false));
    ads.push_back(batch(true));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  g_bareFrameMs = median(bare);
  g_adsFrameMs = median(ads);
  g_frameRatio = g_bareFrameMs > 0 ? g_adsFrameMs / g_bareFrameMs : 0;
}

}  // namespace

int main(int argc, char** argv) {
  FrameOverhead();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_unanswered) std::fprintf(stderr, "bench_ads: %lld paced requests got no close callback\n", (long long)g_unanswered);
  bench::Report("ad_request_us", g_requestUs, "us");
  bench::Report("ads_frame_overhead_ratio", g_frameRatio, "x");
  bench::Report("home_frame_offscreen_ms", g_bareFrameMs, "ms");
  bench::Report("home_frame_offscreen_with_ads_ms", g_adsFrameMs, "ms");
  bench::PrintFigures();
  return g_unanswered ? 1 : 0;
}
