// Component: a part of a GameObject. Behaviour adds the enabled flag, the
// lifecycle calls, timers and routines (Behaviour.h).
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentCasts.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

// A component class looked up on every node every frame (the UI's
// RectTransform) may have each object keep a pointer to its first instance:
// specialise this with a slot below kCachedComponentSlots, next to the
// class, and call CacheInObject(slot) from the class's OnAttach.
constexpr int kCachedComponentSlots = 1;
template <class T>
struct CachedComponentSlot {
  static constexpr int slot = -1;
};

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

  // This component as a T (a class it derives from or an interface it
  // implements), or null: what dynamic_cast answers, remembered per concrete class.
  template <class T> T* As() { return const_cast<T*>(std::as_const(*this).template As<T>()); }
  template <class T> const T* As() const;

 protected:
  Component() = default;
  // Called when the component joins its object, before any lifecycle call.
  virtual void OnAttach() {}
  // Lets the object keep a pointer to this component in a lookup slot
  // (CachedComponentSlot), when the slot holds none yet.
  void CacheInObject(int slot);

 private:
  friend class GameObject;
  friend class ObjectFactory;
  template <class T> int32_t LearnOffset(int query) const;
  GameObject* _gameObject = nullptr;
  mutable detail::CastTable* _casts = nullptr;
  mutable const TypeInfo* _type = nullptr;
  mutable bool _typeResolved = false;
};

template <class T>
const T* Component::As() const {
  if constexpr (std::is_base_of_v<T, Component>) {
    return this;
  } else {
    if (!_casts) _casts = detail::CastTableFor(typeid(*this));
    const int query = detail::ComponentQueryId<std::remove_cv_t<T>>();
    int32_t offset = _casts->Offset(query);
    if (offset == detail::CastTable::kUnknown) offset = LearnOffset<T>(query);
    if (offset == detail::CastTable::kNone) return nullptr;
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + offset);
  }
}

template <class T>
int32_t Component::LearnOffset(int query) const {
  const T* t = dynamic_cast<const T*>(this);
  int32_t offset = t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(this))
                     : detail::CastTable::kNone;
  _casts->Learn(query, offset);
  return offset;
}

}  // namespace engine
