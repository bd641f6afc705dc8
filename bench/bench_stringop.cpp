// Digit-string arithmetic: multiplying two 200-digit numbers, and dividing a
// 200-digit number by a 100-digit one, in microseconds per operation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Random.h"
#include "support/Figures.h"
#include "widgets/StringOperation.h"

namespace {

using Velmaro::ToolUtil::StringOperation;

// Each benchmark draws its operands here from its own fixed seed, before timing, and passes the
// operation to MicrosPerOp as a callable. The mean comes back through a global that main reports
// after the library is done, so a benchmark that was not run reports 0.
std::string RandomDigits(engine::RandomStream& rng, int length) {
  // Starting from '1' rules out a leading zero, so the number really has the requested length.
  std::string s(1, static_cast<char>('1' + rng.Range(0, 9)));
  while (static_cast<int>(s.size()) < length) s.push_back(static_cast<char>('0' + rng.Range(0, 10)));
  return s;
}

double g_mulUs = 0, g_divUs = 0;

template <class Op>
double MicrosPerOp(benchmark::State& state, Op op) {
  long long n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Keeps the unused result, and the work behind it, from being optimised away.
    benchmark::DoNotOptimize(op());
    ++n;
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return n > 0 ? us / static_cast<double>(n) : 0;
}

void BM_Mul200(benchmark::State& state) {
  engine::RandomStream rng(7);
  const std::string a = RandomDigits(rng, 200), b = RandomDigits(rng, 200);
  g_mulUs = MicrosPerOp(state, [&] { return StringOperation::Mut(a, b); });
}
BENCHMARK(BM_Mul200)->Unit(benchmark::kMicrosecond);

void BM_Div200(benchmark::State& state) {
  engine::RandomStream rng(11);
  // With these lengths the quotient has 100 or 101 digits.
  const std::string a = RandomDigits(rng, 200), b = RandomDigits(rng, 100);
  g_divUs = MicrosPerOp(state, [&] { return StringOperation::Des(a, b); });
}
BENCHMARK(BM_Div200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("stringop_mul_200_digits_us", g_mulUs, "us");
  bench::Report("stringop_div_200_digits_us", g_divUs, "us");
  bench::PrintFigures();
  return 0;
}
