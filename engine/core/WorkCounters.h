// WorkCounters: built-in counters of the engine's work on this thread, cheap
// enough to stay on in every build: component lookups (one increment each)
// and the time spent laying out canvases. `glassfall --stats` and the
// benchmarks read them to tell what share of a run goes where, without a
// profiler.
#pragma once

#include <cstdint>

namespace engine {

struct WorkCounters {
  // GetComponent and its relatives (in children, in parents, all of them).
  uint64_t componentLookups = 0;
  // Canvas layout: wall time, and the lookups made during it (included in the time).
  double layoutSeconds = 0;
  uint64_t layoutLookups = 0;

  static WorkCounters& Get();
};

namespace detail {
// Constant-initialised, so reading it costs no initialisation check.
inline constinit thread_local WorkCounters t_workCounters;
}  // namespace detail

inline WorkCounters& WorkCounters::Get() { return detail::t_workCounters; }

}  // namespace engine
