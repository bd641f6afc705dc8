/*
 * Builds game objects, keeps their component lists and searches the live scenes by tag or name.
 * Create gives the object to its scene, links it under a parent or among the roots, and then tells
 * the engine that its activation changed. Added components pass through Attach, which lists them
 * before the engine refreshes a behaviour, and RemoveComponent takes them out. _cached holds raw
 * pointers into the component list, so they must be cleared before the components go.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), _scene(scene) {
  auto t = std::unique_ptr<Transform>(new Transform());
  _transform = t.get();
  AddToList(std::move(t), detail::CastTableOf<Transform>());
}

GameObject::~GameObject() {
  MarkDestroyed();
  // Cleared before the components die, so no slot dangles while their destructors run.
  for (auto& slot : _cached) slot = nullptr;
  // Components go in reverse order, the Transform last.
  while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  Engine& engine = Engine::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : engine.ActiveScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(name, scene));
  GameObject* go = owned.get();
  scene->Adopt(std::move(owned));
  if (parent) {
    go->_transform->_parent = parent;
    parent->_children.push_back(go->_transform);
  } else {
    scene->AddRoot(go);
  }
  engine.ActivationChanged(go);
  return go;
}

bool GameObject::IsTemplate() const { return _scene && _scene->kind() == Scene::Kind::TemplateStore; }

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  if (Engine::HasCurrent()) Engine::Current().ActivationChanged(this);
}

Component* GameObject::AddToList(std::unique_ptr<Component> c, detail::CastTable* casts) {
  c->_gameObject = this;
  if (casts) c->_casts = casts;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  raw->OnAttach();
  return raw;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = AddToList(std::move(c), nullptr);
  // Taken before the refresh, which may delete the component; the shared flag can still be read
  // afterwards, when raw may not be.
  std::shared_ptr<const bool> alive = raw->AliveToken();
  if (auto* b = raw->As<Behaviour>(); b && _activeInHierarchy && Engine::HasCurrent())
    Engine::Current().RefreshBehaviour(b);
  // An Awake may destroy its own component or object at once.
  return *alive ? raw : nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  auto c = type.create();
  // Attach passes a null table to AddToList, which leaves this one in place.
  c->_casts = type.casts;
  return Attach(std::move(c));
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(_components.begin(), _components.end(), [c](auto& p) { return p.get() == c; });
  if (it == _components.end()) return;
  bool wasCached = std::find(std::begin(_cached), std::end(_cached), c) != std::end(_cached);
  for (auto& slot : _cached)
    if (slot == c) slot = nullptr;
  _components.erase(it);
  // OnAttach can therefore run more than once on the same component and must tolerate it.
  if (wasCached)  // another instance of the class may take the slot
    for (auto& other : _components) other->OnAttach();
}

namespace {
template <class Pred>
void CollectActive(std::vector<GameObject*>& out, Pred pred, bool firstOnly) {
  for (Scene* scene : Engine::Current().LiveScenes()) {
    bool done = false;
    scene->ForEachObject([&](GameObject* go) {
      // The callback has no return value to stop the walk with, so after a first match done makes
      // the remaining visits return at once, and the test after the walk skips the other scenes.
      if (done || !go->activeInHierarchy() || !pred(go)) return;
      out.push_back(go);
      if (firstOnly) done = true;
    });
    if (done) return;
  }
}
}  // namespace

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  CollectActive(out, [&](GameObject* go) { return go->tag == tag; }, false);
  return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  CollectActive(out, [&](GameObject* go) { return go->tag == tag; }, true);
  return out.empty() ? nullptr : out[0];
}

GameObject* GameObject::Find(const std::string& name) {
  std::vector<GameObject*> out;
  CollectActive(out, [&](GameObject* go) { return go->name == name; }, true);
  return out.empty() ? nullptr : out[0];
}

}  // namespace engine
