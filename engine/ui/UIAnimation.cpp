// Animation properties of UI components: sprite and alpha/colour of Images
// and Texts, alpha of CanvasGroups.
#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// The lambda runs during static initialization, which registers the properties without an explicit
// call. Each setter returns whether the object had a component to write to.
const bool g_imageSpriteKeyRegistered = [] {
  Animator::RegisterProperty("sprite", [](GameObject* go, const AnimationValue& v) {
    auto* img = go->GetComponent<Image>();
    if (!img) return false;
    img->sprite = v.sprite;
    return true;
  });
  Animator::RegisterProperty("alpha", [](GameObject* go, const AnimationValue& v) {
    bool any = false;
    // An object with both a Graphic and a CanvasGroup gets the value in both.
    if (auto* g = go->GetComponent<Graphic>()) {
      g->color.a = v.v[0];
      any = true;
    }
    if (auto* cg = go->GetComponent<CanvasGroup>()) {
      cg->alpha = v.v[0];
      any = true;
    }
    return any;
  });
  Animator::RegisterProperty("color", [](GameObject* go, const AnimationValue& v) {
    auto* g = go->GetComponent<Graphic>();
    if (!g) return false;
    // A key with three values keeps the graphic's current alpha; a fourth value replaces it.
    g->color = {v.v[0], v.v[1], v.v[2], v.count > 3 ? v.v[3] : g->color.a};
    return true;
  });
  return true;
}();
}  // namespace

}  // namespace engine
