/*
 * Queues callbacks under a mutex and runs them in batches on the draining thread.
 */
#include "engine/core/Dispatcher.h"

namespace engine {

void Dispatcher::Post(std::function<void()> fn) {
  std::lock_guard lock(_mutex);
  _queue.push_back(std::move(fn));
}

void Dispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(_mutex);
    // The batch runs outside the lock, so a callback may itself call Post.
    batch.swap(_queue);
  }
  for (auto& fn : batch) fn();
}

size_t Dispatcher::Pending() const {
  std::lock_guard lock(_mutex);
  return _queue.size();
}

}  // namespace engine
