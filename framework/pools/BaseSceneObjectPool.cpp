/*
 * Lends clones of a template and takes them back through a queue. Get draws a clone through Take,
 * writes the pool name and lifetime on its SceneObjectPoolInfo, activates it and announces it;
 * Remove deactivates it and queues it again. The queue holds handles, so a clone destroyed
 * elsewhere reads as null and is dropped here.
 */
#include "framework/pools/BaseSceneObjectPool.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/resources/Template.h"
#include "framework/core/MessageCenter.h"
#include "framework/pools/SceneObjectPoolInfo.h"

namespace Velmaro::ToolUtil {

void BaseSceneObjectPool::Init(const std::string& poolName, engine::Transform* trans) {
  _poolName = poolName;
  _trans = trans;
}

engine::GameObject* BaseSceneObjectPool::Take() {
  while (!_queue.empty()) {
    engine::GameObject* go = _queue.front().Get();
    _queue.pop_front();
    if (go) return go;  // clones destroyed by their users meanwhile are skipped
  }
  if (!_pre) return nullptr;
  engine::GameObject* clone = engine::Instantiate(_pre.Get(), _trans.Get());
  // Made inactive, so that Get can set the lifetime before the activation, which is when
  // SceneObjectPoolInfo reads it.
  clone->SetActive(false);
  return clone;
}

engine::GameObject* BaseSceneObjectPool::Get(engine::Vec3 pos, float lifetime) {
  if (lifetime < 0) return nullptr;
  engine::GameObject* clone = Take();
  if (!clone) return nullptr;
  auto* info = clone->GetComponent<SceneObjectPoolInfo>();
  if (!info) info = clone->AddComponent<SceneObjectPoolInfo>();
  info->poolName = _poolName;
  // Every hand-out sets the lifetime: 0 is "never by itself", also for a
  // clone that last went out with a lifetime.
  info->lifetime = lifetime;
  clone->transform()->SetParent(_trans.Get(), true);
  clone->transform()->SetPosition(pos);
  clone->SetActive(true);
  MessageEntity entity(std::nullopt, static_cast<int32_t>(clone->GetInstanceID()));
  MessageCenter::DispatchMessage(kHandOutMessage, &entity);
  return clone;
}

void BaseSceneObjectPool::Remove(engine::GameObject* obj) {
  if (!obj) return;
  const bool queued = std::any_of(_queue.begin(), _queue.end(), [&](const auto& h) { return h.Get() == obj; });
  if (queued) return;
  // Dead handles go first, or they would count toward _maxCount and push out live clones.
  std::erase_if(_queue, [](const auto& h) { return !h; });
  if (_maxCount < 1) {
    engine::Destroy(obj);
    return;
  }
  // Makes room for one more: with 5 queued and _maxCount lowered to 2, four are destroyed and obj
  // becomes the second.
  while (static_cast<int>(_queue.size()) >= _maxCount) {
    engine::Destroy(_queue.front().Get());
    _queue.pop_front();
  }
  _queue.push_back(obj);
  obj->SetActive(false);
}

void BaseSceneObjectPool::Destroy() { _queue.clear(); }

size_t BaseSceneObjectPool::QueuedCount() const {
  return static_cast<size_t>(
      std::count_if(_queue.begin(), _queue.end(), [](const auto& h) { return h.Get() != nullptr; }));
}

}  // namespace Velmaro::ToolUtil
