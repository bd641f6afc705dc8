// UIObjectMask marks a UI canvas whose elements shield the game world from
// presses: it registers the canvas's GraphicRaycaster in a class-wide list
// while it exists. CheckClickUIObj asks that list whether the pointer is over
// an element (the slingshot does not start aiming then). One template per
// mechanism, instantiated for KQ (the game's, used by the slingshot) and for
// Velmaro::ToolUtil (the SDK's); each copy keeps its own list.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/Tags.h"

namespace widgets {

template <class Tag>
class BasicUIObjectMask : public engine::Behaviour {
 public:
  // The raycasters of the marked canvases, each once, in order of marking.
  inline static std::vector<engine::Handle<engine::GraphicRaycaster>> Raycasters;

  BasicUIObjectMask() { _wantsFrameCalls = false; }

 protected:
  void Awake() override {
    Prune();
    engine::GameObject* go = this->gameObject();  // a named object: clang 14 reads a dependent call's <> as a comparison
    _raycaster = go->GetComponent<engine::GraphicRaycaster>();
    if (!_raycaster) return;
    bool held = std::any_of(Raycasters.begin(), Raycasters.end(), [&](const auto& r) { return r.Get() == _raycaster.Get(); });
    if (!held) Raycasters.push_back(_raycaster);
  }
  void OnDestroy() override {
    engine::GraphicRaycaster* mine = _raycaster.Get();
    if (mine)
      Raycasters.erase(std::remove_if(Raycasters.begin(), Raycasters.end(), [&](const auto& r) { return r.Get() == mine; }),
                       Raycasters.end());
    Prune();
  }

 private:
  // Entries whose raycaster is gone (destroyed with an earlier engine, or removed alone).
  static void Prune() {
    Raycasters.erase(std::remove_if(Raycasters.begin(), Raycasters.end(), [](const auto& r) { return !r; }), Raycasters.end());
  }
  engine::Handle<engine::GraphicRaycaster> _raycaster;
};

template <class Tag>
class BasicCheckClickUIObj {
 public:
  using Mask = BasicUIObjectMask<Tag>;

  // True when a raycaster of a marked canvas finds an element under the
  // pointer (the mouse, or the first touch). False with no marked canvas.
  static bool CheckGuiRaycastObjects() { return OverUI(engine::Input::mousePosition()); }

  // The SDK's two-finger guard: true when the first touch is over an element
  // and the second touch is too (the first is tested first). With fewer than
  // two fingers down it is false: there is no second touch to be over anything.
  static bool CheckIsClickUIObj()
    requires std::is_same_v<Tag, framework::ToolUtilTag>
  {
    const engine::InputSystem& input = engine::InputSystem::Get();
    if (input.touchCount() < 2) return false;
    return OverUI(input.touchPosition(0)) && OverUI(input.touchPosition(1));
  }

  // True when the elements of the marked canvases lie under screen (reference pixels, y down).
  static bool OverUI(engine::Vec2 screen) {
    // Layout first, as the event system does: a page shown this frame is hit where it is drawn.
    engine::Canvas::ForceUpdateCanvases();
    engine::PointerEventData e;
    e.position = screen;
    e.pressPosition = screen;
    std::vector<engine::RaycastResult> results;
    // A copy: a raycast never changes the list, but a destroyed entry is skipped, never followed.
    std::vector<engine::Handle<engine::GraphicRaycaster>> raycasters = Mask::Raycasters;
    for (const auto& r : raycasters)
      if (r) r->Raycast(e, results);
    return !results.empty();
  }
};

}  // namespace widgets

namespace KQ {
using UIObjectMask = widgets::BasicUIObjectMask<framework::KQTag>;
using CheckClickUIObj = widgets::BasicCheckClickUIObj<framework::KQTag>;
}  // namespace KQ

namespace Velmaro::ToolUtil {
using UIObjectMask = widgets::BasicUIObjectMask<framework::ToolUtilTag>;
using CheckClickUIObj = widgets::BasicCheckClickUIObj<framework::ToolUtilTag>;
}  // namespace Velmaro::ToolUtil
