// The analytics path: the cost of one event written to the data folder's
// file against one kept in memory only, of one level end through the facade
// (the event and the three level counters with their stored records), and of
// opening a data folder whose event files already hold many lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/LocalAnalyticsServices.h"
#include "services/analytics/EventJournal.h"
#include "services/analytics/LocalAnalytics.h"
#include "support/Figures.h"

namespace {

struct Folder {
  std::string dir = engine::DataDir::MakeTemporary();
  ~Folder() { std::filesystem::remove_all(dir); }
};

double g_fileUs = 0, g_memoryUs = 0, g_levelEndUs = 0, g_openMs = 0;

double PerIterationUs(std::chrono::steady_clock::time_point start, int64_t n) {
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return n > 0 ? us / static_cast<double>(n) : 0;
}

void LogLevelEvents(benchmark::State& state, services::LocalAnalytics& analytics, double& figure) {
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    analytics.LogEvent("C_Game_Level_End",
                       {{"gameType", std::string("1")}, {"levelID", std::to_string(n % 80 + 1)}, {"result", int64_t{1}}});
    ++n;
  }
  figure = PerIterationUs(start, n);
  state.SetItemsProcessed(n);
}

void BM_EventToFile(benchmark::State& state) {
  engine::Engine engine;
  Folder folder;
  services::LocalAnalytics analytics(std::make_shared<services::EventJournal>(folder.dir));
  LogLevelEvents(state, analytics, g_fileUs);
}
// The services keep every event in memory, so the runs are bounded.
BENCHMARK(BM_EventToFile)->Iterations(100000);

void BM_EventInMemory(benchmark::State& state) {
  engine::Engine engine;
  services::LocalAnalytics analytics(std::make_shared<services::EventJournal>(""));
  LogLevelEvents(state, analytics, g_memoryUs);
}
BENCHMARK(BM_EventInMemory)->Iterations(100000);

void BM_LevelEnd(benchmark::State& state) {
  engine::Prefs::UseMemory();
  engine::Engine engine;
  Velmaro::Analytics::InstallLocalAnalytics("");
  Velmaro::Analytics::CData::isOK = true;  // as the SDK bootstrap sets it once the dependency check succeeds
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Velmaro::Analytics::CData::GameEnd("1", "7", 1);
    ++n;
  }
  g_levelEndUs = PerIterationUs(start, n);
  state.SetItemsProcessed(n);
  engine::Prefs::UseMemory();
}
BENCHMARK(BM_LevelEnd)->Iterations(50000);

// Opening a folder reads the files once to go on with the sequence.
void BM_OpenFolderOf100kEvents(benchmark::State& state) {
  engine::Engine engine;
  Folder folder;
  {
    services::LocalAnalytics analytics(std::make_shared<services::EventJournal>(folder.dir));
    for (int i = 0; i < 100000; ++i) analytics.LogEvent("gd_game_end_0001_day", {});
  }
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    services::EventJournal journal(folder.dir);
    benchmark::DoNotOptimize(journal.NextSeq());
    ++n;
  }
  g_openMs = PerIterationUs(start, n) / 1000.0;
}
BENCHMARK(BM_OpenFolderOf100kEvents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("analytics_event_to_file_us", g_fileUs, "us");
  bench::Report("analytics_event_in_memory_us", g_memoryUs, "us");
  if (g_memoryUs > 0) bench::Report("analytics_file_over_memory_ratio", g_fileUs / g_memoryUs, "x");
  bench::Report("analytics_level_end_us", g_levelEndUs, "us");
  bench::Report("analytics_open_folder_100k_events_ms", g_openMs, "ms");
  bench::PrintFigures();
  return 0;
}
