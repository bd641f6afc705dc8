// GameObject: a named scene object with a tag, an active flag, a Transform and
// components in order. Owned by its scene (or by the template store).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class Scene;
class Transform;
struct TypeInfo;

class GameObject final : public Object {
 public:
  // Creates an active object in the active scene, under parent (null: a root).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  // True for objects of the template store (templates loaded from files).
  bool IsTemplate() const;

  // The new component; null when its Awake destroyed it (or this object) at once.
  template <class T> T* AddComponent();
  // Adds a component of a registered type (by registry name); null when unknown.
  Component* AddComponent(const TypeInfo& type);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Active objects with this tag in the loaded scenes, in tree order.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  static GameObject* FindWithTag(const std::string& tag);
  // First active object of this name in the loaded scenes, in tree order.
  static GameObject* Find(const std::string& name);

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class ObjectFactory;
  friend class ObjectBuilder;
  GameObject(std::string name, Scene* scene);
  Component* Attach(std::unique_ptr<Component> c);
  // Puts a component on the list (no lifecycle calls), with the cast table of its class when known.
  Component* AddToList(std::unique_ptr<Component> c, detail::CastTable* casts);
  void RemoveComponent(Component* c);

  std::vector<std::unique_ptr<Component>> _components;
  Component* _cached[kCachedComponentSlots] = {};
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroying = false;       // DestroyImmediate under way
  bool _destroyQueued = false;    // Destroy called, happens at the end of the frame
  bool _hadActiveLife = false;    // was ever active in a loaded scene
  size_t _sceneSlot = 0;
};

}  // namespace engine

#include "engine/core/GameObject.inl"
