// Event: what a control calls when something happens to it (Button.onClick,
// Toggle.onValueChanged, ...). Listeners added in code run in the order they
// were added; calls written in a template ("persistent" calls: a method of an
// object of the same template, e.g. a close button bound to the page's Hide)
// run first and survive RemoveAllListeners. A listener may add or remove
// listeners, or destroy the control, while the event runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/json/Json.h"

namespace engine {

class Component;

// A call named in a template: {"target": {"ref": "Path"}, "component": "TY_StorePanel",
// "method": "Hide", "arg": ...}. No component: a method of the GameObject ("SetActive").
struct PersistentCall {
  Handle<GameObject> target;
  std::string component;
  std::string method;
  Json arg;
};

// Methods that templates may bind to, by registered class name and method name.
class UIMethods {
 public:
  using Method = std::function<void(Component*, const Json& arg)>;
  using ObjectMethod = std::function<void(GameObject*, const Json& arg)>;
  static void Register(const std::string& typeName, const std::string& method, Method fn);
  static void RegisterObjectMethod(const std::string& method, ObjectMethod fn);
  // Whether the call can be made (a known method of a class the target may carry).
  static bool Known(const std::string& typeName, const std::string& method);
  // Makes the call; false (and a warning) when the target or method is gone.
  static bool Invoke(const PersistentCall& call);
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    int id = _state->nextId++;
    _state->list.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& l : _state->list)
      if (l.id == id) l.fn = nullptr;
  }
  // Removes the listeners added in code (template calls stay).
  void RemoveAllListeners() {
    for (auto& l : _state->list) l.fn = nullptr;
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& l : _state->list) n += l.fn != nullptr;
    return n;
  }
  void Invoke(Args... args) {
    auto keep = _state;  // the owner may be destroyed by a listener
    auto calls = persistent;
    for (const PersistentCall& call : calls) UIMethods::Invoke(call);
    keep->depth++;
    size_t n = keep->list.size();  // listeners added now wait for the next call
    for (size_t i = 0; i < n && i < keep->list.size(); ++i) {
      Listener fn = keep->list[i].fn;
      if (fn) fn(args...);
    }
    if (--keep->depth == 0) std::erase_if(keep->list, [](const Entry& e) { return !e.fn; });
  }

  std::vector<PersistentCall> persistent;

  Event() = default;
  // Copies carry the template calls, not the code listeners.
  Event(const Event& o) : persistent(o.persistent) {}
  Event& operator=(const Event& o) {
    persistent = o.persistent;
    return *this;
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  struct State {
    std::vector<Entry> list;
    int nextId = 1;
    int depth = 0;  // Invoke calls under way (listeners are compacted after the outermost)
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace engine
