// Puts a pooled explosion effect at a world position: taken from its pool
// under the scene root; the effect plays its sound and goes back by itself.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "framework/views/PoolMgr.h"

namespace effects {

template <class T>
T* SpawnEffect(engine::Vec3 position) {
  T* effect = KQ::PoolMgr::GetPoolPre<T>(nullptr);
  effect->transform()->SetPosition(position);
  return effect;
}

}  // namespace effects
