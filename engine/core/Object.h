// Base of every engine object (scene objects and components) and the weak
// handle through which the game refers to them: a destroyed object reads as null.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the whole process, never reused.
  int64_t GetInstanceID() const { return _instanceId; }
  // Shared flag that turns false when the object is destroyed.
  const std::shared_ptr<const bool>& AliveToken() const { return _aliveRead; }
  bool IsAlive() const { return *_alive; }

 protected:
  void MarkDestroyed() { *_alive = false; }

 private:
  int64_t _instanceId;
  std::shared_ptr<bool> _alive;
  std::shared_ptr<const bool> _aliveRead;
};

// A weak reference to an engine object. Reads as null once the object is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: implicit from nullptr
  Handle(T* p) : _ptr(p), _alive(p ? p->AliveToken() : nullptr) {}  // NOLINT: implicit from raw pointer
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.Get())) {}  // NOLINT

  T* Get() const { return (_alive && *_alive) ? _ptr : nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferencing a null or destroyed handle");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }  // NOLINT: reads like a pointer
  void Reset() { _ptr = nullptr; _alive.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<const bool> _alive;
};

}  // namespace engine
