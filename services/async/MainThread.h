// Answers of the local service stand-ins: given on the main thread, through
// the running engine's dispatcher, a number of frames after the request
// (never inside the call that asked), so a headless run sees them on the same
// frame every time.
#pragma once

#include <functional>

namespace engine {
class Dispatcher;
}

namespace services {

// Runs fn on the main thread after `frames` dispatcher turns (one a frame; at least one).
void PostAfterFrames(engine::Dispatcher& dispatcher, int frames, std::function<void()> fn);
// The same on the running engine's dispatcher.
void PostAfterFrames(int frames, std::function<void()> fn);

}  // namespace services
