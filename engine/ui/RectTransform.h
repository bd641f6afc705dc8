// RectTransform: the rectangle of a UI element, placed in its parent's
// rectangle by anchors (fractions of the parent's size), a pivot (fraction
// of its own size), anchoredPosition (pivot relative to the anchors' point)
// and sizeDelta (size beyond the anchors' span). It lives beside the object's
// Transform and drives its local position; a move of the Transform itself
// (a tween of localPosition) is taken into anchoredPosition at the next
// layout, so either may be animated. Units are reference-view pixels, y up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // The rectangle in local coordinates (the pivot at the origin).
  Rect rect() const;
  // The same, given the parent's rectangle (null: the parent has none). Layout
  // walks down the tree and knows it; rect() climbs to the canvas for it.
  Rect RectWithin(const Rect* parent) const;
  Vec2 size() const { return rect().size(); }
  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  // The root canvas this element is drawn by, or null.
  Canvas* rootCanvas() const;
  static RectTransform* Of(const GameObject* go);

  enum class Axis { Horizontal, Vertical };
  // Gives the rectangle this size along an axis, keeping its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's top-left corner, then placed inset from its left
  // and top edges with this size (what layout groups do to their children).
  void PlaceFromTopLeft(float left, float top, float width, float height);
  // Stretches over the whole parent (anchors 0..1, no size delta, centred).
  void StretchToParent();

  // Writes the position to the Transform now (layout does it every frame,
  // with the parent's rectangle at hand).
  void Sync();
  void Sync(const Rect* parent);
  // Corners in world coordinates: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 out[4]) const;
  // Reference-view pixels (top-left origin, y down) of the rectangle's centre, and
  // whether a screen point lies inside the rectangle; false when not on a canvas.
  bool ScreenCenter(Vec2& out) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // A screen point in this element's local coordinates.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;

  static void Reflect(Fields<RectTransform>& f);

 protected:
  void OnAttach() override;

 private:
  friend class Canvas;
  Vec2 ComputeLocalPosition(const Rect* parent) const;
  // The parent's rectangle into out; false when the parent has none.
  bool ParentRect(Rect& out) const;
  bool _synced = false;
  Vec2 _lastLocal;
  Vec2 _lastAnchored;
  // A root canvas's own rectangle is the whole view.
  bool _isCanvasRoot = false;
};

// Every node's RectTransform is looked up on every layout step: its object keeps a pointer to it.
template <>
struct CachedComponentSlot<RectTransform> {
  static constexpr int slot = 0;
};

}  // namespace engine
