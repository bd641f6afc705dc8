#include "engine/ui/UIQuery.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The object's path from its scene root, names joined by '/'.
std::string UIQueryPathOf(const GameObject* go) {
  std::string path = go->name;
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

// Whether path ends with tail at a name boundary ("A/Ball_3/Btn" ends with "Ball_3/Btn", not with "all_3/Btn").
bool UIQueryEndsWith(const std::string& path, const std::string& tail) {
  if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return false;
  return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

// The object at a path from a scene root (active or not), or null.
GameObject* UIQueryFromRoot(const std::string& path) {
  size_t slash = path.find('/');
  std::string rootName = path.substr(0, slash), rest = path.substr(slash + 1);
  for (Scene* scene : Engine::Current().LiveScenes())
    for (GameObject* root : scene->roots()) {
      if (root->name != rootName) continue;
      if (Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest)) return t->gameObject();
    }
  return nullptr;
}

}  // namespace

GameObject* FindUIElement(const std::string& nameOrPath, std::string* error) {
  auto fail = [&](const std::string& why) -> GameObject* {
    if (error) *error = why;
    return nullptr;
  };
  if (nameOrPath.empty()) return fail("no UI element named ''");
  const bool isPath = nameOrPath.find('/') != std::string::npos;
  if (isPath) {
    if (GameObject* found = UIQueryFromRoot(nameOrPath)) {
      if (!found->GetComponent<RectTransform>()) return fail("'" + nameOrPath + "' is not a UI element");
      if (!found->activeInHierarchy()) return fail("UI element '" + nameOrPath + "' is not active");
      return found;
    }
  }
  // A bare name, or the end of a path: the first active element in tree order that matches.
  GameObject* found = nullptr;
  bool inactiveSeen = false;
  ForEachSceneObject([&](GameObject* go) {
    if (found || !go->GetComponent<RectTransform>()) return;
    bool match = isPath ? UIQueryEndsWith(UIQueryPathOf(go), nameOrPath) : go->name == nameOrPath;
    if (!match) return;
    if (go->activeInHierarchy()) found = go;
    else inactiveSeen = true;
  });
  if (found) return found;
  if (inactiveSeen) return fail("UI element '" + nameOrPath + "' is not active");
  return fail(isPath ? "no UI element at '" + nameOrPath + "'" : "no UI element named '" + nameOrPath + "'");
}

bool UIElementScreenCenter(const GameObject* element, Vec2& out) {
  auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
  if (!rt) return false;
  Canvas::ForceUpdateCanvases();
  return rt->ScreenCenter(out);
}

}  // namespace engine
