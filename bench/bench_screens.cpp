// The pages a player meets first, headless on the real content: from a fresh
// application to the home page's first frame (the first time in the process,
// when every template, picture and face is read, and again with them cached),
// the same first frame drawn offscreen (captions shaped and rasterised), and a
// language change on the world page with its level grid open (every localiser
// re-applies and the next frame lays out and draws the new captions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/support/Figures.h"
#include "bench/support/FreshGame.h"
#include "bench/support/Timing.h"
#include "engine/app/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageTool.h"
#include "screens/home/TY_StartPanel.h"

namespace {

using bench::Median;
using bench::NowMs;

// A fresh application and game scene, up to the end of its first frame; true when the home page is shown.
double FirstFrameMs(bool offscreen, bool* homeShown) {
  engine::Prefs::UseMemory();
  Velmaro::ToolUtil::LanguageTool::IsLanguageToolBool = false;
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  double t0 = NowMs();
  engine::ApplicationOptions options;
  options.headless = true;
  options.screenshots = offscreen;
  engine::Application app(options);
  engine::SceneManager::LoadSceneNow("Game");
  app.Step();
  double t = NowMs() - t0;
  auto* home = KQ::ViewMgr::GetViewPage<TY_StartPanel>();
  *homeShown = home && home->gameObject()->activeInHierarchy();
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  return t;
}

double g_coldMs = 0, g_warmMs = 0, g_offscreenMs = 0, g_languageMs = 0;
bool g_allShown = true;

void Headlines() {
  bool shown = false;
  g_coldMs = FirstFrameMs(false, &shown);
  g_allShown &= shown;
  g_warmMs = Median(9, [&] {
    double t = FirstFrameMs(false, &shown);
    g_allShown &= shown;
    return t;
  });
  g_offscreenMs = Median(5, [&] {
    double t = FirstFrameMs(true, &shown);
    g_allShown &= shown;
    return t;
  });

  // A language change on the world page with the grid of world 1 open, drawn offscreen.
  {
    bench::FreshGame game(true);
    engine::Application& app = game.app;
    app.Step();
    auto& scripts = engine::InputSystem::Get().scripts();
    scripts.Start(engine::Script::Parse("click PlayBtn\nclick WorldBtn_1\nwait 2\n", "bench"));
    app.Run(10);
    scripts.Stop();
    auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
    const LanguageType cycle[] = {LanguageType::JP, LanguageType::Thai, LanguageType::Ar, LanguageType::De};
    int i = 0;
    g_languageMs = Median(15, [&] {
      double t0 = NowMs();
      lm->SetLanguage(cycle[i++ % 4]);
      app.Step();
      return NowMs() - t0;
    });
  }
}

void BM_HomeFirstFrame(benchmark::State& state) {
  bool shown = false;
  for (auto _ : state) benchmark::DoNotOptimize(FirstFrameMs(false, &shown));
}
BENCHMARK(BM_HomeFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Headlines();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_allShown) std::fprintf(stderr, "bench_screens: a first frame did not show the home page\n");
  bench::Report("home_first_frame_cold_ms", g_coldMs, "ms");
  bench::Report("home_first_frame_warm_ms", g_warmMs, "ms");
  bench::Report("home_first_frame_offscreen_ms", g_offscreenMs, "ms");
  bench::Report("world_page_language_change_frame_ms", g_languageMs, "ms");
  bench::PrintFigures();
  return g_allShown ? 0 : 1;
}
