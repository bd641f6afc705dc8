/*
 * Numbers each object from an atomic counter and clears its shared alive flag on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> g_nextInstanceId{1};
}

Object::Object()
    : _instanceId(g_nextInstanceId.fetch_add(1)), _alive(std::make_shared<bool>(true)), _aliveRead(_alive) {}

Object::~Object() { *_alive = false; }

}  // namespace engine
