// The preferences file store: the cost of storing the progress record (a
// 20 KB text) as a plain committed change and as a durable Save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "support/Figures.h"

namespace {

// Overwrites the leading characters with the number, so the length stays 20,480 whatever i is: 12
// gives "12xxx...".
std::string Value(int i) {
  std::string v(20 * 1024, 'x');
  // A different text each time, as a record whose coins changed.
  std::string tag = std::to_string(i);
  v.replace(0, tag.size(), tag);
  return v;
}

// Opens the preferences on a file in a temporary folder for one benchmark call. dir is initialised
// before the constructor body needs it. The destructor switches to memory first, so the folder is
// not removed under a store still in use.
struct Store {
  std::string dir = engine::DataDir::MakeTemporary();
  Store() { engine::Prefs::OpenFile(engine::DataDir::PrefsFile(dir)); }
  ~Store() {
    engine::Prefs::UseMemory();
    std::filesystem::remove_all(dir);
  }
};

double g_setMs = 0, g_saveMs = 0;

void BM_Set20KB(benchmark::State& state) {
  Store store;
  int i = 0;
  auto start = std::chrono::steady_clock::now();
  // Building the text is timed too, here and in the Save benchmark. i ends as the iteration count.
  for (auto _ : state) engine::Prefs::SetString("Tambolin", Value(i++));
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (i > 0) g_setMs = ms / i;
  // Checked after the timed loop, while the file store is still open.
  if (!engine::Prefs::LastError().empty()) state.SkipWithError(engine::Prefs::LastError().c_str());
}
BENCHMARK(BM_Set20KB)->Unit(benchmark::kMillisecond);

// Times the change and the Save together: with 0.2 ms for a set and 1.2 ms here, Save itself costs
// about 1 ms and the ratio is 6.
void BM_SetAndSave20KB(benchmark::State& state) {
  Store store;
  int i = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Prefs::SetString("Tambolin", Value(i++));
    engine::Prefs::Save();
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (i > 0) g_saveMs = ms / i;
  if (!engine::Prefs::LastError().empty()) state.SkipWithError(engine::Prefs::LastError().c_str());
}
BENCHMARK(BM_SetAndSave20KB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("prefs_set_20kb_ms", g_setMs, "ms");
  bench::Report("prefs_save_20kb_ms", g_saveMs, "ms");
  if (g_setMs > 0) bench::Report("prefs_save_over_set_ratio", g_saveMs / g_setMs, "x");
  bench::PrintFigures();
  return 0;
}
