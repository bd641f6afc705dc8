// The interfaces through which the canvas and the event system talk to UI
// components: pointer handlers (press, release, click, drag, wheel), layout
// controllers and clippers. Game behaviours may implement the handlers too.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vec2 position;       // reference pixels, top-left origin, y down
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last event
  float scrollDelta = 0;
  int button = 0;
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object being dragged
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  void Use() { used = true; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

// Components that size their own object from its content (ContentSizeFitter).
class ILayoutSelfController {
 public:
  virtual ~ILayoutSelfController() = default;
  virtual void SetLayoutSelf() = 0;
};
// Components that place their object's children (layout groups).
class ILayoutGroupController {
 public:
  virtual ~ILayoutGroupController() = default;
  virtual void SetLayoutChildren() = 0;
};
// Preferred sizes for layout (Text, Image, LayoutElement, layout groups); negative: none.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float preferredLayoutWidth() const = 0;
  virtual float preferredLayoutHeight() const = 0;
  virtual int layoutPriority() const { return 0; }
};
// Components that clip a subtree to a rectangle: the object whose rectangle clips (or null).
class IClipper {
 public:
  virtual ~IClipper() = default;
  virtual const GameObject* clipObject() const = 0;
};
// Components refreshed once a frame by their canvas, before drawing (control tints).
class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void CanvasUpdate() = 0;
};

}  // namespace engine
