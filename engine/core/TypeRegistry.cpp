/*
 * Keeps one TypeInfo per component class in registration order and answers lookups by name or C++
 * type with a linear scan. Base links are computed lazily: Register marks them stale, and All()
 * refreshes them through ResolveBases. The TypeInfo queries that follow resolvedBase therefore
 * call All() first and discard its result. Returned pointers stay good as more types arrive, since
 * the vector owns each TypeInfo through a unique_ptr.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
  // Built on first use, so registrars that run during static initialisation find it ready whatever
  // the order of their source files.
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Register(std::unique_ptr<TypeInfo> type) {
  assert(!Find(type->name) && "two component classes registered under one name");
  _types.push_back(std::move(type));
  _basesResolved = false;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  for (auto& t : _types)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  for (auto& t : _types)
    if (t->cppType == type) return t.get();
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  ResolveBases();
  std::vector<const TypeInfo*> out;
  for (auto& t : _types) out.push_back(t.get());
  return out;
}

// A type's base is the registered class it derives from that has the most
// registered ancestors itself (the nearest one), found with one prototype
// instance per type. Registered classes are concrete.
void TypeRegistry::ResolveBases() const {
  if (_basesResolved) return;
  // Set before the probes are made, so a component constructor that queries the registry returns
  // here at once instead of recursing.
  _basesResolved = true;
  std::unordered_map<const TypeInfo*, std::vector<TypeInfo*>> ancestors;
  for (auto& t : _types) {
    assert(t->create && "registered component classes are concrete");
    if (!t->create) continue;
    auto probe = t->create();
    for (auto& other : _types)
      if (other.get() != t.get() && other->isInstance(probe.get())) ancestors[t.get()].push_back(other.get());
  }
  for (auto& t : _types) {
    TypeInfo* nearest = nullptr;
    // With C deriving from B and B from A, C's ancestors are A (0 of its own) and B (1), so B
    // wins.
    for (TypeInfo* a : ancestors[t.get()])
      if (!nearest || ancestors[a].size() > ancestors[nearest].size()) nearest = a;
    t->resolvedBase = nearest;
  }
}

const TypeInfo* TypeInfo::Base() const {
  TypeRegistry::Instance().All();  // bases resolved
  return resolvedBase;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  TypeRegistry::Instance().All();  // bases resolved
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->resolvedBase) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (size_t i = chain.size(); i-- > 0;)
    for (auto& f : chain[i]->ownFields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  TypeRegistry::Instance().All();
  // Starts at the most derived class, so its field hides an inherited one of the same name;
  // AllFields lists both.
  for (const TypeInfo* t = this; t; t = t->resolvedBase)
    for (auto& f : t->ownFields)
      if (f.name == field) return &f;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  TypeRegistry::Instance().All();
  for (const TypeInfo* t = this; t; t = t->resolvedBase)
    if (t == &other) return true;
  return false;
}

std::string TypeInfo::SimpleName() const {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace engine
