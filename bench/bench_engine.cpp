// Engine core costs: the frame's Update pass over many behaviours, and
// instantiating a large template.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/Figures.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"

namespace {

// Update is a single addition, so the frame time is mostly the engine's cost of reaching the
// behaviours, not work done inside them.
class Spinner : public engine::Behaviour {
 public:
  float angle = 0;
  float speed = 1;
  void Update() override { angle += speed; }
  // angle is left out of the fields, so a template can set speed but not the running angle.
  static void Reflect(engine::Fields<Spinner>& f) { f("speed", &Spinner::speed); }
};

// Has no Update. It gives the template a plain value and an object reference, so instantiating has
// a link to deal with as well as numbers.
class Marker : public engine::Behaviour {
 public:
  int value = 0;
  engine::Handle<engine::GameObject> link;
  static void Reflect(engine::Fields<Marker>& f) { f("value", &Marker::value)("link", &Marker::link); }
};

}  // namespace

GLASSFALL_COMPONENT(Spinner)
GLASSFALL_COMPONENT(Marker)

namespace {

// One frame with 10,000 behaviours being updated (nothing else in the scene).
void BM_Update10kBehaviours(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 10000; ++i) engine::GameObject::Create("b")->AddComponent<Spinner>();
  engine.RunFrames(2);  // every Start done
  // An iteration is one whole frame with a fixed step of 1/60 s. The result covers all 10,000
  // behaviours: 1 ms a frame would be 100 ns a behaviour.
  for (auto _ : state) engine.RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_Update10kBehaviours)->Unit(benchmark::kMillisecond);

// A template of 300 nodes with 600 components (two per node, one with a reference).
engine::GameObject* MakeTemplate() {
  engine::Json root = {{"name", "root"}, {"children", engine::Json::array()}};
  for (int i = 0; i < 299; ++i) {
    engine::Json node = {{"name", "n" + std::to_string(i)},
                         {"transform", {{"position", {i * 0.1, 1}}}},
                         {"components", engine::Json::array({
                                            {{"type", "Spinner"}, {"speed", 2}},
                                            {{"type", "Marker"}, {"value", i}, {"link", {{"ref", ""}}}},
                                        })}};
    root["children"].push_back(node);
  }
  // The root carries two components as well: 1 + 299 nodes times two makes the 600. Its pair gives
  // no field values, unlike those of the children.
  root["components"] = engine::Json::array({{{"type", "Spinner"}}, {{"type", "Marker"}}});
  return engine::ObjectFactory::BuildTemplate(root, "bench");
}

void BM_Instantiate300Nodes(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* t = MakeTemplate();
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(t);
    // Destroying the copy is kept out of the measured time, but must happen in each round, or the
    // scene would grow by 300 objects per iteration.
    state.PauseTiming();
    engine::DestroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate300Nodes)->Unit(benchmark::kMillisecond);

// Times fn runs times and returns the middle value, so a few slow outliers do not move the figure
// as they would a mean. With an even count it takes the upper of the two middle values: 200 runs
// give index 100, the 101st smallest. runs must be at least 1.
template <class Fn>
double MedianMs(int runs, Fn&& fn) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Measures both costs again by hand, because the figures reported are medians over a fixed number
// of runs. The two blocks keep the engines apart: the first is gone before the second is built.
void Headlines() {
  {
    engine::Engine engine;
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("b")->AddComponent<Spinner>();
    engine.RunFrames(2);
    bench::Report("update_10k_behaviours_ms", MedianMs(200, [&] { engine.RunFrame(1.0 / 60.0); }), "ms");
  }
  {
    engine::Engine engine;
    engine::GameObject* t = MakeTemplate();
    std::vector<double> ms;
    // Does not use MedianMs, since the destroy has to fall after the clock is read.
    for (int i = 0; i < 100; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      engine::GameObject* copy = engine::Instantiate(t);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      engine::DestroyImmediate(copy);
    }
    std::sort(ms.begin(), ms.end());
    bench::Report("instantiate_300_nodes_ms", ms[ms.size() / 2], "ms");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Headlines();
  bench::PrintFigures();
  return 0;
}
