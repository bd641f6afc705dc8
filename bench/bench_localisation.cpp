// The text table: converting the game's workbook, loading the table asset,
// a text lookup (what every caption costs each time a page or a language
// change asks for it), and a language change re-applied by a whole-scene
// localiser over a scene of 2000 objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageTool.h"
#include "localisation/ExcelData.h"
#include "localisation/ExcelTool.h"
#include "support/Figures.h"

namespace {

// The workbook lies beside the content root, in content-src/.
const std::string kWorkbook = engine::Resources::Root() + "/../content-src/Language.xlsx";
// Computed before main runs, like the workbook path. It also goes to FromJsonText along with the
// text.
const std::string kAsset = engine::Resources::Root() + "/DataAssets/LanguageConfig.json";

// Filled by the benchmarks and read by main after they have run. The library may call a benchmark
// several times with growing iteration counts, and the last call's value stays. One that was
// filtered out leaves its zero.
double g_convertMs = 0, g_parseAssetMs = 0, g_lookupNs = 0, g_relocaliseMs = 0;
size_t g_rows = 0;

// Runs the benchmark's own loop and returns the mean wall time of fn in milliseconds: 20
// iterations in 50 ms give 2.5. The caller must not loop over state itself. If the loop never ran,
// the result is 0 instead of a division by zero.
template <class Fn>
double TimeMs(benchmark::State& state, Fn&& fn) {
  int n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    fn();
    ++n;
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return n ? ms / n : 0;
}

void BM_ConvertWorkbook(benchmark::State& state) {
  // An exception leaves TimeMs before the assignment, so g_convertMs keeps its earlier value and
  // the benchmark is marked as failed while the others still run.
  try {
    g_convertMs = TimeMs(state, [] {
      auto items = ExcelTool::CreateItemArrayWithExcel(kWorkbook);
      g_rows = items.size();
      benchmark::DoNotOptimize(items.data());
    });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_ConvertWorkbook)->Unit(benchmark::kMillisecond);

void BM_ParseTableAsset(benchmark::State& state) {
  // The file is read whole before timing starts, so the figure is for parsing from memory, without
  // disk access.
  std::string text;
  {
    std::FILE* f = std::fopen(kAsset.c_str(), "rb");
    if (!f) {
      state.SkipWithError("no table asset");
      return;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  g_parseAssetMs = TimeMs(state, [&] {
    auto table = ExcelData::ExcelManager::FromJsonText(text, kAsset);
    benchmark::DoNotOptimize(table._dataArray.data());
  });
}
BENCHMARK(BM_ParseTableAsset)->Unit(benchmark::kMillisecond);

void BM_TextLookup(benchmark::State& state) {
  // Preferences go to memory before the engine and the language manager are used, so a language
  // set here is not written to a preferences file.
  engine::Prefs::UseMemory();
  engine::Engine e;
  auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
  lm->SetLanguage(LanguageType::Thai);
  const std::string keys[] = {"Level", "NoCoin", "Play", "Skip ads, lose rewards.", "Missing key"};
  size_t i = 0, total = 0;
  int n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Takes the five keys in turn, so the figure is a mean over them: i = 7 looks up "Play".
    // Adding up the sizes gives the result a use, and DoNotOptimize below keeps the compiler from
    // dropping it.
    total += lm->GetTextByKey(keys[i++ % 5]).size();
    ++n;
  }
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(total);
  if (n) g_lookupNs = ns / n;
}
BENCHMARK(BM_TextLookup);

// 2000 scene objects in pages of 20, one in ten a marked caption.
void BM_WholeSceneLanguageChange(benchmark::State& state) {
  engine::Prefs::UseMemory();
  // A static flag outlives the engine of one call, so it is set again before the component is
  // added.
  Velmaro::ToolUtil::LanguageTool::IsLanguageToolBool = false;
  engine::Engine e;
  for (int p = 0; p < 100; ++p) {
    auto* page = engine::GameObject::Create("Page" + std::to_string(p));
    // The page and its 19 children make 20 objects, times 100 pages is 2000. Even c gives ten
    // captions a page.
    for (int c = 0; c < 19; ++c) {
      bool marked = c % 2 == 0;
      auto* go = engine::GameObject::Create(marked ? "Caption-Play" : "Decor" + std::to_string(c), page->transform());
      if (marked) go->AddComponent<engine::Text>();
    }
  }
  engine::GameObject::Create("Localiser")->AddComponent<Velmaro::ToolUtil::LanguageTool>();
  auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
  int n = 0;
  auto start = std::chrono::steady_clock::now();
  // Alternates Ar and JP, so each call in the loop is a real change of language. No frame is run
  // here: the time is what SetLanguage does before it returns.
  for (auto _ : state) lm->SetLanguage(n++ % 2 ? LanguageType::JP : LanguageType::Ar);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (n) g_relocaliseMs = ms / n;
}
BENCHMARK(BM_WholeSceneLanguageChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("l10n_convert_workbook_ms", g_convertMs, "ms");
  bench::Report("l10n_table_rows", static_cast<double>(g_rows), "rows");
  bench::Report("l10n_parse_table_asset_ms", g_parseAssetMs, "ms");
  // The ratio is left out when the parse benchmark gave no time, as when a filter excluded it.
  if (g_parseAssetMs > 0) bench::Report("l10n_convert_over_parse_ratio", g_convertMs / g_parseAssetMs, "x");
  bench::Report("l10n_text_lookup_ns", g_lookupNs, "ns");
  bench::Report("l10n_scene_language_change_2000_objects_ms", g_relocaliseMs, "ms");
  bench::PrintFigures();
  return 0;
}
