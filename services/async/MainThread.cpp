/*
 * Counts frames by posting again: with 3 frames, the first two turns only repost and the third
 * runs fn.
 */
#include "services/async/MainThread.h"

#include "engine/core/Engine.h"

namespace services {

void PostAfterFrames(engine::Dispatcher& dispatcher, int frames, std::function<void()> fn) {
  if (frames <= 1) {
    dispatcher.Post(std::move(fn));
    return;
  }
  // Captured by reference: the dispatcher must outlive the countdown.
  dispatcher.Post([&dispatcher, frames, fn = std::move(fn)]() mutable {
    PostAfterFrames(dispatcher, frames - 1, std::move(fn));
  });
}

void PostAfterFrames(int frames, std::function<void()> fn) {
  PostAfterFrames(engine::Engine::Current().dispatcher(), frames, std::move(fn));
}

}  // namespace services
