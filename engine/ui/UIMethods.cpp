/*
 * Maps method names to functions so that calls written in templates can run without compile-time
 * knowledge of the class. Known answers at load time whether a name can be bound, and Invoke later
 * finds the component on the target and runs the function. Both accept methods registered for a
 * base class.
 */
#include <map>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIEvent.h"

namespace engine {

namespace {
struct MethodRegistry {
  std::map<std::pair<std::string, std::string>, UIMethods::Method> methods;
  std::map<std::string, UIMethods::ObjectMethod> objectMethods;
};
// The registry is built on first use, so other files can register methods from their static
// initializers in whatever order those run.
MethodRegistry& Reg() {
  static MethodRegistry r = [] {
    MethodRegistry reg;
    // An arg that is missing or not a boolean counts as false and deactivates the object.
    reg.objectMethods["SetActive"] = [](GameObject* go, const Json& arg) { go->SetActive(arg.is_boolean() && arg.get<bool>()); };
    return reg;
  }();
  return r;
}
const UIMethods::Method* FindMethod(const TypeInfo* type, const std::string& method) {
  // Goes from the actual class towards its bases, so a method registered for a derived class wins
  // over one of the same name on its base.
  for (const TypeInfo* t = type; t; t = t->Base()) {
    auto it = Reg().methods.find({t->name, method});
    if (it != Reg().methods.end()) return &it->second;
  }
  return nullptr;
}
}  // namespace

void UIMethods::Register(const std::string& typeName, const std::string& method, Method fn) {
  // Registering the same pair again replaces the earlier function.
  Reg().methods[{typeName, method}] = std::move(fn);
}

void UIMethods::RegisterObjectMethod(const std::string& method, ObjectMethod fn) {
  Reg().objectMethods[method] = std::move(fn);
}

bool UIMethods::Known(const std::string& typeName, const std::string& method) {
  if (typeName.empty()) return Reg().objectMethods.count(method) > 0;
  if (Reg().methods.count({typeName, method})) return true;
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) return false;
  // A method of a base class binds for the derived class too.
  for (auto& [key, fn] : Reg().methods) {
    const TypeInfo* owner = TypeRegistry::Instance().Find(key.first);
    if (key.second == method && owner && type->IsA(*owner)) return true;
  }
  return false;
}

bool UIMethods::Invoke(const PersistentCall& call) {
  GameObject* go = call.target.Get();
  if (!go) {
    Log::Warning("UI call '" + call.method + "': its target is gone");
    return false;
  }
  if (call.component.empty()) {
    auto it = Reg().objectMethods.find(call.method);
    if (it == Reg().objectMethods.end()) return false;
    it->second(go, call.arg);
    return true;
  }
  const TypeInfo* wanted = TypeRegistry::Instance().Find(call.component);
  for (const auto& c : go->components()) {
    const TypeInfo* t = c->Type();
    if (!t || !wanted || !t->IsA(*wanted)) continue;
    // The search starts from the component's real type, not the named one, so a call naming a base
    // class can reach a method registered for the derived class. If nothing is found, the next
    // matching component is tried.
    if (const Method* m = FindMethod(t, call.method)) {
      (*m)(c.get(), call.arg);
      return true;
    }
  }
  Log::Warning("UI call '" + call.component + "." + call.method + "': '" + go->name + "' has no such component");
  return false;
}

}  // namespace engine
