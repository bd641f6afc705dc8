// Bottles breaking: the headless frames of a level with eight bottles, six of
// which land on the ground at once and shatter into about 126 fragments that
// fall and are cleared away a second later. The figure is the mean frame time
// while the fragments are alive, bottle behaviour, fracture, physics and
// session included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SortingGroup.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "game/props/TY_Bottle.h"
#include "game/session/Game_Mgr.h"
#include "support/Figures.h"
#include "tests/game/SessionContent.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBreaking = 6;
constexpr int kFragmentFrames = 60;  // the fragments live one second

double g_meanMs = 0, g_p95Ms = 0, g_breakMs = 0, g_idleMs = 0;
int g_fragments = 0;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double FrameMs(engine::Engine& e) {
  auto start = Clock::now();
  e.RunFrames(1);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int LiveFragments(Game_Mgr* mgr) {
  int n = 0;
  for (engine::Transform* c : mgr->Level()->transform()->children())
    n += c->gameObject()->activeSelf() && c->gameObject()->GetComponent<engine::SortingGroup>() != nullptr;
  return n;
}

void BM_FragmentsFrame(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  engine::Prefs::UseMemory();
  testsupport::ContentDir content("bench_props");
  testsupport::WriteSessionContent(content, 1);
  for (const char* part : {"Audio", "Sprites", "Prefabs/Effects"}) content.CopyFromContent(part);
  content.Write("Prefabs/Level1/level_1.json", ReadFile("tests/game/levels/bottle_shelf.json"));
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  auto e = std::make_unique<engine::Engine>();
  engine::SceneManager::LoadSceneNow("Game");
  e->RunFrames(1);
  Game_Mgr* mgr = Game_Mgr::Instance();
  mgr->StartGame(0, 1);

  double sum = 0, breakSum = 0, idleSum = 0;
  std::vector<double> alive;  // every frame with fragments, for the percentile
  long frames = 0, rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mgr->AgainLevel();
    e->RunFrames(30);  // assembled, bottles cut ahead and settled on the shelf
    idleSum += FrameMs(*e);
    std::vector<engine::Handle<engine::GameObject>> bottles;
    for (engine::Transform* b : mgr->Level()->transform()->Find("BottleObjs")->children())
      bottles.emplace_back(b->gameObject());
    // Six of them drop onto the ground together, from just above it.
    for (int i = 0; i < kBreaking && i < static_cast<int>(bottles.size()); ++i)
      bottles[static_cast<size_t>(i)]->transform()->SetPosition(
          {-2 + 1.1f * static_cast<float>(i), -3.3f, 0});
    state.ResumeTiming();
    // Frames until the six have broken (a few of falling), then the frames
    // the fragments are alive.
    std::vector<double> times;
    int broken = 0;
    for (int f = 0; f < 60 && broken < kBreaking; ++f) {
      times.push_back(FrameMs(*e));
      broken = static_cast<int>(std::count_if(bottles.begin(), bottles.end(), [](auto& h) { return !h; }));
    }
    if (broken < kBreaking) {
      state.SkipWithError("the bottles did not shatter");
      break;
    }
    breakSum += times.back();
    g_fragments = LiveFragments(mgr);
    for (int f = 0; f < kFragmentFrames - 1; ++f) {
      double ms = FrameMs(*e);
      sum += ms;
      alive.push_back(ms);
      ++frames;
    }
    if (LiveFragments(mgr) != 0) state.SkipWithError("the fragments were not cleared after a second");
    ++rounds;
  }
  g_meanMs = frames ? sum / static_cast<double>(frames) : 0;
  // The 95th percentile rather than the worst frame: on a shared machine the
  // single slowest frame measures the neighbours.
  if (!alive.empty()) {
    std::sort(alive.begin(), alive.end());
    g_p95Ms = alive[std::min(alive.size() - 1, alive.size() * 95 / 100)];
  }
  g_breakMs = rounds ? breakSum / static_cast<double>(rounds) : 0;
  g_idleMs = rounds ? idleSum / static_cast<double>(rounds) : 0;
  state.counters["fragments"] = g_fragments;
  state.counters["frame_ms"] = g_meanMs;
  e.reset();
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
}
BENCHMARK(BM_FragmentsFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("fragments_frame_ms", g_meanMs, "ms");
  bench::Report("fragments_p95_frame_ms", g_p95Ms, "ms");
  bench::Report("fragments_break_frame_ms", g_breakMs, "ms");
  bench::Report("props_idle_frame_ms", g_idleMs, "ms");
  bench::Report("fragments_alive", g_fragments, "fragments");
  bench::PrintFigures();
  return 0;
}
