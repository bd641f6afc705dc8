/*
 * Keeps pools by name and gives each an object under one lasting root. Lookups, registration and
 * clearing go through root(), which makes the root again when it is gone and first drops the pools
 * that belonged to the old one.
 */
#include "framework/pools/SceneObjectPoolMgr.h"

#include <vector>

#include "engine/core/Engine.h"

namespace Velmaro::ToolUtil {

SceneObjectPoolMgr::SceneObjectPoolMgr() { root(); }

engine::Transform* SceneObjectPoolMgr::root() {
  if (!_parentTrans) {
    // The root went with its engine (a new engine, tests): so did every pool's object.
    _poolDic.clear();
    engine::GameObject* go = engine::GameObject::Create(kRootName);
    engine::DontDestroyOnLoad(go);
    _parentTrans = go->transform();
  }
  return _parentTrans.Get();
}

BaseSceneObjectPool* SceneObjectPoolMgr::Find(const std::string& poolName) {
  // Called for its side effect: pools of a vanished root are cleared before the lookup can return
  // one.
  root();
  auto it = _poolDic.find(poolName);
  return it == _poolDic.end() ? nullptr : it->second.get();
}

void SceneObjectPoolMgr::Register(const std::string& poolName, std::unique_ptr<BaseSceneObjectPool> pool) {
  // root() may clear _poolDic, so it has to run before the new pool is inserted.
  engine::GameObject* go = engine::GameObject::Create(poolName, root());
  pool->Init(poolName, go->transform());
  _poolDic[poolName] = std::move(pool);
}

engine::GameObject* SceneObjectPoolMgr::GetSceneObject(const std::string& poolName, engine::Vec3 position,
                                                       float lifeTime) {
  BaseSceneObjectPool* pool = Find(poolName);
  return pool ? pool->Get(position, lifeTime) : nullptr;
}

void SceneObjectPoolMgr::RemoveSceneObject(const std::string& poolName, engine::GameObject* go) {
  if (BaseSceneObjectPool* pool = Find(poolName)) pool->Remove(go);
}

void SceneObjectPoolMgr::Destroy() {
  _poolDic.clear();
  // The children are collected first, so that destroying them cannot disturb the list being
  // walked.
  std::vector<engine::GameObject*> children;
  for (engine::Transform* child : root()->children()) children.push_back(child->gameObject());
  for (engine::GameObject* child : children) engine::Destroy(child);
}

}  // namespace Velmaro::ToolUtil
