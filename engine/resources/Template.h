// Template files (JSON): building object trees from them, cloning trees
// (Instantiate) with references remapped, writing trees back out, and peeking
// at a template's root without reading the rest of the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/json/Json.h"

namespace engine {

class Scene;
class Transform;

class ObjectFactory {
 public:
  // Builds the template described by json in the template store (no lifecycle
  // calls). file names the source in error messages. Throws ContentError.
  static GameObject* BuildTemplate(const Json& json, const std::string& file);
  // Builds the objects of a scene file ({"name": ..., "objects": [...]}) into the active scene.
  static void BuildScene(const Json& json, const std::string& file);
  // Copies original and its subtree under parent (null: a root of the active
  // scene), references inside the copy remapped to the copy; then runs the
  // lifecycle of the new objects.
  static GameObject* Clone(const GameObject* original, Transform* parent, bool keepWorld);
  // The JSON of a tree, in the template format.
  static Json Write(const GameObject* root);

 private:
  friend class ObjectBuilder;
  static GameObject* NewStoreObject(const std::string& name, Transform* parent);
  static Component* AttachQuietly(GameObject* go, std::unique_ptr<Component> c, const TypeInfo* type);
  static GameObject* CloneNode(const GameObject* src, Transform* parent, CloneContext& ctx,
                               std::vector<std::pair<const Component*, Component*>>& pairs);
};

// Registry names of the components on the root of a template file, read
// without parsing the rest of the file (for registering pooled templates at
// start-up). Throws ContentError when the file cannot be read that far.
std::vector<std::string> PeekRootComponentTypes(const std::string& file);

// Instantiate: a live copy of a template or of a live object.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool keepWorld = false);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr, bool keepWorld = false) {
  GameObject* copy = Instantiate(component->gameObject(), parent, keepWorld);
  // The matching component of the copy: same index on the copied root.
  const auto& src = component->gameObject()->components();
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == component) return dynamic_cast<T*>(copy->components()[i].get());
  return nullptr;
}

// Every object of the loaded scenes (inactive ones too, templates never), in tree order.
void ForEachSceneObject(const std::function<void(GameObject*)>& fn);

}  // namespace engine
