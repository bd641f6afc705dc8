// The registry of component types: each class registers its qualified name,
// a factory and its serialised fields once (GLASSFALL_COMPONENT). Templates
// are read, cloned and inspected through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentCasts.h"
#include "engine/json/Json.h"

namespace engine {

class Component;
class GameObject;
class Object;
struct LoadContext;
struct CloneContext;
struct SaveContext;

struct FieldInfo {
  std::string name;
  std::string typeName;  // for tools: "float", "Vec3", "GameObject&", "list<TY_Ball&>", ...
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&, SaveContext&)> write;
  std::function<void(const Component&, Component&, CloneContext&)> copy;
};

struct TypeInfo {
  std::string name;  // the game's dotted name: "TY_Ball", "Velmaro.ToolUtil.TipsView"
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component*)> isInstance;
  detail::CastTable* casts = nullptr;  // for the components create() makes
  std::vector<FieldInfo> ownFields;
  const TypeInfo* resolvedBase = nullptr;  // set by the registry once every type is registered
  // The nearest registered base class, or null.
  const TypeInfo* Base() const;

  // Own and inherited fields, most basic class first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(const std::string& field) const;
  bool IsA(const TypeInfo& other) const;
  // The simple name: the part after the last '.'.
  std::string SimpleName() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  void Register(std::unique_ptr<TypeInfo> type);
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T> const TypeInfo* Find() const { return Find(typeid(T)); }
  std::vector<const TypeInfo*> All() const;

 private:
  void ResolveBases() const;
  std::vector<std::unique_ptr<TypeInfo>> _types;
  mutable bool _basesResolved = false;
};

// Collects the fields of T during registration: f("Speed", &T::Speed)("Loop", &T::Loop);
template <class T>
class Fields;

// Registers T under a name at static initialisation.
struct TypeRegistrar {
  explicit TypeRegistrar(std::unique_ptr<TypeInfo> type) { TypeRegistry::Instance().Register(std::move(type)); }
};

}  // namespace engine
