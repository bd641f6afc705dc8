// BaseSceneObjectPool: one named pool of clones of a template scene object.
// Hands clones out at a position (reusing returned ones, oldest first, before
// making new ones) and takes them back, keeping at most maxCount returned
// clones, deactivated, in a first-in first-out queue. Derived pools override
// the virtual operations. Each hand-out is broadcast as "ReductionPool" on
// Velmaro::ToolUtil::MessageCenter, with the clone's hash code as the value.
#pragma once

#include <deque>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Velmaro::ToolUtil {

class BaseSceneObjectPool {
 public:
  static constexpr const char* kHandOutMessage = "ReductionPool";
  static constexpr int _defaultMaxCount = 30;

  virtual ~BaseSceneObjectPool() = default;

  // The template that is cloned, and how many returned clones are kept.
  void pre(engine::GameObject* value) { _pre = value; }
  void maxCount(int value) { _maxCount = value; }

  virtual void Init(const std::string& poolName, engine::Transform* trans);
  // A clone at pos (world position), active, under the pool's object; null
  // for a negative lifetime. With lifetime > 0 the clone returns itself that
  // many seconds after it is handed out; with 0 it never does.
  virtual engine::GameObject* Get(engine::Vec3 pos, float lifetime);
  // Takes a clone back, deactivated; when the queue is full the clone
  // returned longest ago is destroyed. A clone already queued stays queued once.
  virtual void Remove(engine::GameObject* obj);
  // Forgets the queued clones (they are not destroyed).
  virtual void Destroy();

  const std::string& poolName() const { return _poolName; }
  engine::Transform* trans() const { return _trans.Get(); }
  // Returned clones waiting, oldest first (destroyed ones skipped).
  size_t QueuedCount() const;

 protected:
  // The clone to hand out next: the oldest queued one, or a new inactive clone.
  engine::GameObject* Take();

  std::deque<engine::Handle<engine::GameObject>> _queue;
  engine::Handle<engine::GameObject> _pre;
  engine::Handle<engine::Transform> _trans;
  int _maxCount = _defaultMaxCount;
  std::string _poolName;
};

}  // namespace Velmaro::ToolUtil
