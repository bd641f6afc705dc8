// PoolMgr: one template per pooled class, found at start-up among the
// templates under "Prefabs" whose root carries a PoolBase and read when its
// class is first asked for; hands out the one instance of a sole class, or
// recycled instances through a FIFO queue.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "framework/views/PoolBase.h"

namespace KQ {

class PoolMgr {
 public:
  // Finds every pooled template under "Prefabs" but in skipFolders (resource
  // paths of folders holding no pooled template, such as the levels), reading
  // only each file's root; a template itself is read when its class is first
  // asked for. Two templates for one class is a ContentError.
  static void ReadPoolPre(const std::vector<std::string>& skipFolders = {});
  // Registers one template by hand (tests, tools).
  static void Register(PoolBase* templateRoot);

  // An instance of T under parent (null: a root of the scene). A class with no
  // template is a ContentError naming it.
  template <class T>
  static T* GetPoolPre(engine::Transform* parent = nullptr) {
    return static_cast<T*>(GetPoolPre(ClassName<T>(), parent));
  }
  template <class T>
  static void EnqueuePoolPre(T* target) {
    EnqueuePoolPre(ClassName<T>(), target);
  }
  template <class T>
  static void ClearPool() {
    ClearPool(ClassName<T>());
  }
  static int GetViewLayout(const std::string& viewPageName);

  static PoolBase* GetPoolPre(const std::string& name, engine::Transform* parent);
  static void EnqueuePoolPre(const std::string& name, PoolBase* target);
  static void ClearPool(const std::string& name);
  static bool HasTemplate(const std::string& name);
  static size_t QueuedCount(const std::string& name);
  // Forgets every registration (a new engine, tests).
  static void Reset();

  template <class T>
  static std::string ClassName() {
    const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find<T>();
    return t ? t->name : std::string(typeid(T).name());
  }

 private:
  // The template of a class (read on first asking), or null.
  static PoolBase* Template(const std::string& name);
  static std::map<std::string, engine::Handle<PoolBase>>& _allPool();
  // The pooled classes ReadPoolPre found: class -> resource path of its template.
  static std::map<std::string, std::string>& _poolFiles();
  static std::map<std::string, std::deque<engine::Handle<PoolBase>>>& _allPoolDic();
};

}  // namespace KQ
