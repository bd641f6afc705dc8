// Helpers of the UI tests: a canvas with a raycaster, elements placed by
// centre and size, and pointer presses through the input system.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace uitest {

class UiFixture : public testsupport::EngineFixture {
 protected:
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    auto* c = go->AddComponent<engine::Canvas>();
    c->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
    return c;
  }
  // An element centred at (x, y) screen pixels (top-left origin) of size w x h, anchored at the centre.
  engine::GameObject* MakeElement(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                  float h) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};  // the parent's top-left corner
    rt->sizeDelta = {w, h};
    rt->anchoredPosition = {x, -y};
    return go;
  }
  engine::Image* MakeImage(const std::string& name, engine::Transform* parent, float x, float y, float w, float h) {
    return MakeElement(name, parent, x, y, w, h)->AddComponent<engine::Image>();
  }
  engine::Button* MakeButton(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                             int* clicks) {
    auto* img = MakeImage(name, parent, x, y, w, h);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Press and release (the fixture's scripted pointer), one frame each.
  void Click(engine::Vec2 p) {
    Press(p);
    Release();
  }
};

}  // namespace uitest
