// Single-instance holders. Each exists in the game's framework (KQ) and in the
// SDK (Velmaro::ToolUtil): one template per holder, instantiated per namespace
// with a tag, so the copies are separate types with separate state.
//
//   class Game_Mgr : public KQ::Singleton<Game_Mgr> { ... };
//   Game_Mgr::Instance()->StartGame(1, 1);
#pragma once

#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/Template.h"
#include "framework/core/Tags.h"

namespace framework {

namespace detail {
// The registry name of T ("Game_Mgr", "Velmaro.ToolUtil.TipsView"), the name a created holder object gets.
template <class T>
std::string QualifiedName() {
  const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find<T>();
  return t ? t->name : std::string("Singleton");
}
template <class T>
std::string SimpleName() {
  const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find<T>();
  return t ? t->SimpleName() : std::string("Singleton");
}
}  // namespace detail

// A behaviour held once per class: Instance() uses an active T of the loaded
// scenes, or creates one on a new (not persistent) object. A destroyed
// instance counts as none, so the next Instance() finds or creates another.
template <class T, class Tag>
class SingletonBehaviour : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!instance) {
      instance = FindInScenes();
      if (!instance) instance = engine::GameObject::Create(detail::QualifiedName<T>())->template AddComponent<T>();
    }
    return instance.Get();
  }
  static bool exists() { return static_cast<bool>(instance); }

 protected:
  static void RemoveInstance() {
    if (instance) engine::Destroy(instance->gameObject());
    instance = nullptr;
  }
  inline static engine::Handle<T> instance;

 private:
  static T* FindInScenes() {
    T* found = nullptr;
    engine::ForEachSceneObject([&](engine::GameObject* go) {
      if (found || !go->activeInHierarchy()) return;
      if (T* t = go->GetComponent<T>(); t && t->isActiveAndEnabled()) found = t;
    });
    return found;
  }
};

// A behaviour created once per process on its own persistent object, named
// after T; it never looks for a T already in the scene.
template <class T, class Tag>
class SingletonMonoBehaviour : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!_instance) {
      engine::GameObject* go = engine::GameObject::Create(detail::SimpleName<T>());
      engine::DontDestroyOnLoad(go);
      _instance = go->AddComponent<T>();
    }
    return _instance.Get();
  }

 protected:
  inline static engine::Handle<T> _instance;
};

// A plain object created on first use; the only holder that may be asked from
// any thread (construction is guarded by a lock per T).
template <class T, class Tag>
class SingletonPlain {
 public:
  static T* Instance() {
    if (!_instance) {
      std::lock_guard lock(locker);
      if (!_instance) _instance.reset(new T());
    }
    return _instance.get();
  }
  // Forgets the instance; the next Instance() constructs a new T.
  static void Des() { _instance.reset(); }

 protected:
  inline static std::unique_ptr<T> _instance;
  inline static std::mutex locker;
};

}  // namespace framework

namespace KQ {
template <class T>
using Singleton = framework::SingletonBehaviour<T, framework::KQTag>;
template <class T>
using SingletonMono = framework::SingletonMonoBehaviour<T, framework::KQTag>;
template <class T>
using SingletonNormal = framework::SingletonPlain<T, framework::KQTag>;
}  // namespace KQ

namespace Velmaro::ToolUtil {
template <class T>
using Singleton = framework::SingletonBehaviour<T, framework::ToolUtilTag>;
template <class T>
using SingletonMono = framework::SingletonMonoBehaviour<T, framework::ToolUtilTag>;
template <class T>
using SingletonNormal = framework::SingletonPlain<T, framework::ToolUtilTag>;
}  // namespace Velmaro::ToolUtil
