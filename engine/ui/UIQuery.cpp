#include "engine/ui/UIQuery.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

GameObject* FindUIElement(const std::string& nameOrPath, std::string* error) {
  auto fail = [&](const std::string& why) -> GameObject* {
    if (error) *error = why;
    return nullptr;
  };
  if (nameOrPath.empty()) return fail("no UI element named ''");
  GameObject* found = nullptr;
  if (nameOrPath.find('/') != std::string::npos) {
    size_t slash = nameOrPath.find('/');
    std::string rootName = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
    for (Scene* scene : Engine::Current().LiveScenes()) {
      for (GameObject* root : scene->roots()) {
        if (root->name != rootName) continue;
        Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
        if (t) {
          found = t->gameObject();
          break;
        }
      }
      if (found) break;
    }
    if (!found) return fail("no UI element at '" + nameOrPath + "'");
    if (!found->GetComponent<RectTransform>()) return fail("'" + nameOrPath + "' is not a UI element");
    if (!found->activeInHierarchy()) return fail("UI element '" + nameOrPath + "' is not active");
    return found;
  }
  bool inactiveSeen = false;
  ForEachSceneObject([&](GameObject* go) {
    if (found || go->name != nameOrPath || !go->GetComponent<RectTransform>()) return;
    if (go->activeInHierarchy()) found = go;
    else inactiveSeen = true;
  });
  if (found) return found;
  return fail(inactiveSeen ? "UI element '" + nameOrPath + "' is not active" : "no UI element named '" + nameOrPath + "'");
}

bool UIElementScreenCenter(const GameObject* element, Vec2& out) {
  auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
  if (!rt) return false;
  Canvas::ForceUpdateCanvases();
  return rt->ScreenCenter(out);
}

}  // namespace engine
