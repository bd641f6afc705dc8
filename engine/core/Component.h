// Component: a part of a GameObject. Behaviour adds the enabled flag, the
// lifecycle calls, timers and routines (Behaviour.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // The registered type of this component, or null when its class was never registered.
  const TypeInfo* Type() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class ObjectFactory;
  GameObject* _gameObject = nullptr;
  mutable const TypeInfo* _type = nullptr;
  mutable bool _typeResolved = false;
};

}  // namespace engine
