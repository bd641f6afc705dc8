// SceneObjectPoolMgr: the registry of expiring pools by name. Every pool's
// object hangs under one root object, "SceneObjectPoolMgr", that survives
// scene changes.
//
//   auto* sparks = SceneObjectPoolMgr::Instance()->CreatSceneObjectPool<BaseSceneObjectPool>("Sparks");
//   sparks->pre(sparkTemplate);
//   SceneObjectPoolMgr::Instance()->GetSceneObject("Sparks", hitPoint, 1.5f);  // back by itself after 1.5 s
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/Singleton.h"
#include "framework/pools/BaseSceneObjectPool.h"

namespace Velmaro::ToolUtil {

// A pool name asked for as a pool type other than the one it was made with.
class PoolTypeError : public std::bad_cast {
 public:
  explicit PoolTypeError(std::string message) : _message(std::move(message)) {}
  const char* what() const noexcept override { return _message.c_str(); }

 private:
  std::string _message;
};

class SceneObjectPoolMgr : public SingletonNormal<SceneObjectPoolMgr> {
 public:
  static constexpr const char* kRootName = "SceneObjectPoolMgr";

  SceneObjectPoolMgr();

  // The pool registered as poolName, or a new T registered under it, with
  // its own object named poolName under the root. The caller then sets pre
  // (and maxCount). A name registered with another pool type throws PoolTypeError.
  template <class T>
  requires std::is_base_of_v<BaseSceneObjectPool, T> && std::is_default_constructible_v<T> T* CreatSceneObjectPool(
      const std::string& poolName) {
    if (BaseSceneObjectPool* existing = Find(poolName)) {
      if (T* typed = dynamic_cast<T*>(existing)) return typed;
      throw PoolTypeError("the scene object pool '" + poolName + "' is of another type than " + typeid(T).name());
    }
    auto pool = std::make_unique<T>();
    T* raw = pool.get();
    Register(poolName, std::move(pool));
    return raw;
  }
  // A clone from pool poolName (see BaseSceneObjectPool::Get); null when no
  // pool has that name.
  engine::GameObject* GetSceneObject(const std::string& poolName, engine::Vec3 position, float lifeTime);
  // Returns go to pool poolName; nothing when no pool has that name.
  void RemoveSceneObject(const std::string& poolName, engine::GameObject* go);
  // Forgets every pool and destroys every object under the root, clones included.
  void Destroy();

  BaseSceneObjectPool* Find(const std::string& poolName);
  engine::Transform* root();

 private:
  void Register(const std::string& poolName, std::unique_ptr<BaseSceneObjectPool> pool);

  std::map<std::string, std::unique_ptr<BaseSceneObjectPool>> _poolDic;
  engine::Handle<engine::Transform> _parentTrans;
};

}  // namespace Velmaro::ToolUtil
