// The tweening library: the cost of advancing many running tweens and
// sequences per frame, against a hand-written update doing the same motion,
// and the cost of a tween's whole life (made, completed, dropped).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "support/Figures.h"

namespace {

constexpr int kCount = 1000;
constexpr float kDt = 1.0f / 60.0f;

double g_tweenNs = 0, g_directNs = 0, g_sequenceNs = 0, g_lifeNs = 0;

std::vector<engine::Transform*> MakeObjects(int n) {
  std::vector<engine::Transform*> out;
  for (int i = 0; i < n; ++i) out.push_back(engine::GameObject::Create("o")->transform());
  return out;
}

double NsPer(std::chrono::steady_clock::time_point start, double items) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / items;
}

// One frame of kCount endless yoyo moves (out-quad), as a moving platform does.
void BM_TweensPerFrame(benchmark::State& state) {
  engine::Engine e;
  auto objects = MakeObjects(kCount);
  for (auto* t : objects) engine::Tween::LocalMove(t, {4, 2}, 1.5f).SetLoops(-1, engine::LoopType::Yoyo);
  engine::TweenManager& m = engine::TweenManager::Get();
  engine::Time::deltaTime = engine::Time::unscaledDeltaTime = kDt;
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    m.Update();
    ++frames;
  }
  g_tweenNs = NsPer(start, static_cast<double>(frames) * kCount);
  benchmark::DoNotOptimize(objects.front()->localPosition);
}
BENCHMARK(BM_TweensPerFrame)->Unit(benchmark::kMicrosecond);

// The same motion written by hand in a loop: the floor the library is measured against.
void BM_DirectPerFrame(benchmark::State& state) {
  engine::Engine e;
  auto objects = MakeObjects(kCount);
  struct Motion {
    engine::Transform* t;
    engine::Vec3 from, to;
    double time;
  };
  std::vector<Motion> motions;
  for (auto* t : objects) motions.push_back({t, t->localPosition, {4, 2, 0}, 0});
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& mo : motions) {
      mo.time += kDt;
      const double loopTime = mo.time / 1.5;
      const auto loop = static_cast<long>(loopTime);
      float u = static_cast<float>(loopTime - static_cast<double>(loop));
      if (loop & 1) u = 1 - u;
      const float k = engine::EaseValue(engine::Ease::OutQuad, u);
      mo.t->localPosition = mo.from + (mo.to - mo.from) * k;
    }
    ++frames;
  }
  g_directNs = NsPer(start, static_cast<double>(frames) * kCount);
  benchmark::DoNotOptimize(objects.front()->localPosition);
}
BENCHMARK(BM_DirectPerFrame)->Unit(benchmark::kMicrosecond);

// kCount endless sequences of two moves, a callback and a pause.
void BM_SequencesPerFrame(benchmark::State& state) {
  engine::Engine e;
  auto objects = MakeObjects(kCount);
  long calls = 0;
  for (auto* t : objects) {
    engine::Sequence::Create()
        .Append(engine::Tween::LocalMoveX(t, 3, 0.4f))
        .AppendCallback([&calls] { ++calls; })
        .Append(engine::Tween::LocalMoveY(t, 2, 0.4f))
        .AppendInterval(0.2f)
        .SetLoops(-1);
  }
  engine::TweenManager& m = engine::TweenManager::Get();
  engine::Time::deltaTime = engine::Time::unscaledDeltaTime = kDt;
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    m.Update();
    ++frames;
  }
  g_sequenceNs = NsPer(start, static_cast<double>(frames) * kCount);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SequencesPerFrame)->Unit(benchmark::kMicrosecond);

// A tween's whole life: made on a transform with a callback, played to its
// end, killed and dropped from the manager.
void BM_TweenLifecycle(benchmark::State& state) {
  engine::Engine e;
  engine::Transform* t = MakeObjects(1).front();
  engine::TweenManager& m = engine::TweenManager::Get();
  engine::Time::deltaTime = engine::Time::unscaledDeltaTime = kDt;
  long made = 0, done = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Tween::LocalMoveX(t, static_cast<float>(made % 7), 0).OnComplete([&done] { ++done; });
    ++made;
    m.Update();
  }
  g_lifeNs = NsPer(start, static_cast<double>(made));
  if (done != made) state.SkipWithError("a tween did not complete");
}
BENCHMARK(BM_TweenLifecycle);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("tween_update_ns", g_tweenNs, "ns");
  bench::Report("tween_direct_update_ns", g_directNs, "ns");
  if (g_directNs > 0) bench::Report("tween_overhead_ratio", g_tweenNs / g_directNs, "x");
  bench::Report("sequence_update_ns", g_sequenceNs, "ns");
  bench::Report("tween_lifecycle_ns", g_lifeNs, "ns");
  bench::PrintFigures();
  return 0;
}
