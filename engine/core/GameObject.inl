// Template members of GameObject and Component (included by GameObject.h).
#pragma once

#include "engine/core/Transform.h"
#include "engine/core/WorkCounters.h"

namespace engine {

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>();
  c->_casts = detail::CastTableOf<T>();
  return static_cast<T*>(Attach(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
  ++WorkCounters::Get().componentLookups;
  if constexpr (CachedComponentSlot<T>::slot >= 0) {
    return static_cast<T*>(_cached[CachedComponentSlot<T>::slot]);
  } else {
    for (const auto& c : _components)
      if (auto* t = c->template As<T>()) return t;
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  ++WorkCounters::Get().componentLookups;
  std::vector<T*> out;
  for (const auto& c : _components)
    if (auto* t = c->template As<T>()) out.push_back(t);
  return out;
}

namespace detail {
template <class T, class Fn>
bool VisitComponentsInChildren(const GameObject* go, bool includeInactive, Fn&& fn) {
  if (!includeInactive && !go->activeInHierarchy() && !go->IsTemplate()) return false;
  if (!includeInactive && go->IsTemplate() && !go->activeSelf()) return false;
  for (const auto& c : go->components())
    if (auto* t = c->template As<T>())
      if (fn(t)) return true;
  for (Transform* child : go->transform()->children())
    if (VisitComponentsInChildren<T>(child->gameObject(), includeInactive, fn)) return true;
  return false;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  ++WorkCounters::Get().componentLookups;
  T* found = nullptr;
  detail::VisitComponentsInChildren<T>(this, includeInactive, [&](T* t) {
    found = t;
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  ++WorkCounters::Get().componentLookups;
  std::vector<T*> out;
  detail::VisitComponentsInChildren<T>(this, includeInactive, [&](T* t) {
    out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = _transform; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
