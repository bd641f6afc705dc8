// The text table: converting the game's workbook, loading the table asset,
// and a text lookup (what every caption costs each time a page or a language
// change asks for it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "localisation/ExcelData.h"
#include "localisation/ExcelTool.h"
#include "support/Figures.h"

namespace {

// The workbook lies beside the content root, in content-src/.
const std::string kWorkbook = engine::Resources::Root() + "/../content-src/Language.xlsx";
const std::string kAsset = engine::Resources::Root() + "/DataAssets/LanguageConfig.json";

double g_convertMs = 0, g_parseAssetMs = 0;
size_t g_rows = 0;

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("l10n_convert_workbook_ms", g_convertMs, "ms");
  bench::Report("l10n_table_rows", static_cast<double>(g_rows), "rows");
  bench::Report("l10n_parse_table_asset_ms", g_parseAssetMs, "ms");
  if (g_parseAssetMs > 0) bench::Report("l10n_convert_over_parse_ratio", g_convertMs / g_parseAssetMs, "x");
  bench::PrintFigures();
  return 0;
}
