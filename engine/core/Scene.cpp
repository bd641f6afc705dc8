/*
 * Stores a scene's objects in an unordered owning list, where each object remembers its slot, and
 * its roots as plain pointers in sibling order, which the tree walk starts from. Adopting only
 * takes ownership; the caller still has to place the object among the roots or under a parent.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, Kind kind) : _name(std::move(name)), _kind(kind) {}
Scene::~Scene() = default;

namespace {
void Walk(GameObject* go, const std::function<void(GameObject*)>& fn) {
  fn(go);
  for (Transform* child : go->transform()->children()) Walk(child->gameObject(), fn);
}
}  // namespace

void Scene::ForEachObject(const std::function<void(GameObject*)>& fn) const {
  for (GameObject* root : _roots) Walk(root, fn);
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
  go->_scene = this;
  go->_sceneSlot = _owned.size();
  _owned.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  assert(go->_scene == this && go->_sceneSlot < _owned.size() && _owned[go->_sceneSlot].get() == go);
  size_t slot = go->_sceneSlot;
  std::unique_ptr<GameObject> out = std::move(_owned[slot]);
  // The last object fills the gap and takes over its slot number: releasing slot 1 of 4 moves slot
  // 3 there. When go is itself last, its entry is already empty and must not be dereferenced.
  if (slot + 1 != _owned.size()) {
    _owned[slot] = std::move(_owned.back());
    _owned[slot]->_sceneSlot = slot;
  }
  _owned.pop_back();
  RemoveRoot(go);
  go->_scene = nullptr;
  return out;
}

void Scene::AddRoot(GameObject* go, int index) {
  if (index < 0 || index >= static_cast<int>(_roots.size()))
    _roots.push_back(go);
  else
    _roots.insert(_roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
  auto it = std::find(_roots.begin(), _roots.end(), go);
  if (it != _roots.end()) _roots.erase(it);
}

void Scene::Transfer(GameObject* go, Scene* to) {
  Scene* from = go->_scene;
  if (from == to) return;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    // Ownership is flat, so descendants move one by one while their parent and child links stay
    // intact.
    to->Adopt(from->Release(g));
  }
}

}  // namespace engine
