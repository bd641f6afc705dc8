// FrameStats: what a run's frames cost, kept by the Application for
// `glassfall --stats` and the benchmarks. A frame's cost is its work (window
// events, the engine's frame, drawing and presenting), not the wait that
// paces frames; frames are counted in 0.1 ms bins, so a long run keeps no
// more than a fixed table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class FrameTimeHistogram {
 public:
  void Add(double ms);
  size_t count() const { return _count; }
  double MeanMs() const { return _count ? _sumMs / static_cast<double>(_count) : 0; }
  // The time under which the fraction p of the frames took (the upper edge of
  // their bin); 0 without frames.
  double PercentileMs(double p) const;

 private:
  static constexpr double kBinMs = 0.1;
  std::array<uint32_t, 2001> _bins{};  // the last one takes every frame of 200 ms and more
  size_t _count = 0;
  double _sumMs = 0;
};

struct FrameStats {
  FrameTimeHistogram all;
  // The frames in which an input script played (autoplay's shots, a --script run).
  FrameTimeHistogram scripted;
};

// The mean cost of one component lookup on the objects of the loaded scenes,
// in nanoseconds (the work counters count lookups; this prices them).
double MeasureComponentLookupNs();

}  // namespace engine
