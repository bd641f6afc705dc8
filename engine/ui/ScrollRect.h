// ScrollRect: a scrolling view of `content` inside `viewport` (default: its
// own object), dragged with the pointer or moved by the wheel, horizontally
// and/or vertically. Clamped keeps the content covering the viewport;
// Elastic lets it be pulled past an edge and springs back. With inertia the
// content glides on after a drag. The viewport clips what is drawn and what
// can be pressed. Normalized positions: 0 left / bottom, 1 right / top.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/render/NamedEnum.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IClipper {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 40;  // pixels per wheel step
  Event<Vec2> onValueChanged;

  Vec2 velocity() const { return _velocity; }
  void StopMovement() { _velocity = {}; }
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  const GameObject* clipObject() const override;

  static void Reflect(Fields<ScrollRect>& f);

 protected:
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // Content bounds in the viewport's coordinates, and the viewport's own rectangle.
  bool Bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
  // How far the content must move to sit within the limits.
  Vec2 OutOfBounds(Vec2 delta) const;
  void MoveContent(Vec2 to);
  bool _dragging = false;
  Vec2 _pointerStart, _contentStart, _velocity, _lastPosition;
};

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped")
