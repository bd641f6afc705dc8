// EventSystem and GraphicRaycaster: how presses reach the UI. Each frame,
// before any behaviour's Update, the current EventSystem takes the pointer
// (engine/input) through every canvas that carries an enabled
// GraphicRaycaster, topmost canvas first: a press goes to the topmost
// element under it that takes presses, and from there up its parents to the
// first control that handles it (Button, Toggle, ScrollRect, ...). A click
// is a press and a release over the same control; moving further than
// pixelDragThreshold starts a drag instead (a ScrollRect's). Presses that
// land on no element reach the world: game code asks
// EventSystem::current()->IsPointerOverGameObject() to tell.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class Canvas;
class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  int depth = 0;
};

class GraphicRaycaster : public Behaviour {
 public:
  GraphicRaycaster() { _wantsFrameCalls = false; }
  // Elements of this raycaster's canvas under the event's position, topmost first (appended).
  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) const;
  Canvas* canvas() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class EventSystem : public Behaviour {
 public:
  EventSystem() { _wantsFrameCalls = false; }
  ~EventSystem() override;

  // The enabled EventSystem (the last enabled one); when the scenes have none,
  // one is made on a persistent object, so the call never gives null while an engine runs.
  static EventSystem* current();

  int pixelDragThreshold = 10;

  // Whether the pointer is over an element that takes presses.
  bool IsPointerOverGameObject();
  // Every element under the event's position, topmost first, over all raycasters.
  void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) const;
  // The object holding the current press (null when the pointer is up).
  GameObject* pressedObject() const { return _press.Get(); }
  const PointerEventData& pointer() const { return _pointer; }

  // One frame of pointer handling (the engine calls it; tools may too).
  void Process();

  static void Reflect(Fields<EventSystem>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Reset();
  PointerEventData _pointer;
  Handle<GameObject> _press, _drag;
  int _overFrame = -1;
  Vec2 _overPosition;
  bool _overResult = false;
};

// Installs the per-frame UI hook of the current engine (canvases do it when enabled).
void EnsureUIDriver();

}  // namespace engine
