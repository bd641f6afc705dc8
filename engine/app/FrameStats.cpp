/*
 * Sorts frame times into bins of equal width, so a percentile is found by counting through them
 * without keeping each time, and prices a component lookup by timing many over the live scenes'
 * objects.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void FrameTimeHistogram::Add(double ms) {
  auto bin = static_cast<size_t>(std::max(0.0, ms) / kBinMs);
  // Times past the range land in the last bin, yet _sumMs takes them in full.
  _bins[std::min(bin, _bins.size() - 1)]++;
  ++_count;
  _sumMs += ms;
}

double FrameTimeHistogram::PercentileMs(double p) const {
  if (_count == 0) return 0;
  // The rank, counted from 1: p = 0.95 of 10 frames gives ceil(9.5), the 10th. The result is the
  // upper edge of that frame's bin.
  auto wanted = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(_count)));
  wanted = std::max<size_t>(wanted, 1);
  size_t seen = 0;
  for (size_t i = 0; i < _bins.size(); ++i) {
    seen += _bins[i];
    if (seen >= wanted) return static_cast<double>(i + 1) * kBinMs;
  }
  return static_cast<double>(_bins.size()) * kBinMs;
}

double MeasureComponentLookupNs() {
  std::vector<GameObject*> objects;
  for (Scene* scene : Engine::Current().LiveScenes())
    scene->ForEachObject([&](GameObject* go) { objects.push_back(go); });
  if (objects.empty()) return 0;
  size_t found = 0, lookups = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round)
    for (GameObject* go : objects) {
      found += go->GetComponent<Behaviour>() != nullptr;
      ++lookups;
    }
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  WorkCounters::Get().componentLookups -= lookups;  // the pricing is not the run's work
  // The volatile store uses the result, so the compiler cannot drop the timed lookups as dead
  // code.
  volatile size_t keep = found;
  (void)keep;
  return ns / static_cast<double>(lookups);
}

}  // namespace engine
