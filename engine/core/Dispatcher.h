// The main-thread dispatcher: other threads post continuations here; the
// frame loop runs them at the start of the next frame, in posting order.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
 public:
  void Post(std::function<void()> fn);
  // Runs what was posted before this call; posts made while draining wait for the next frame.
  void Drain();
  size_t Pending() const;

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _queue;
};

}  // namespace engine
