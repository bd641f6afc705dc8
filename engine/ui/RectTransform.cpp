/*
 * Turns anchors, pivot and sizeDelta into a rectangle and a Transform position, and takes outside
 * moves of the Transform back in. Sizes are worked out from the fields on each call, climbing the
 * parents, so a changed field shows in rect() at once. Positions reach the Transform in Sync, so
 * the world and screen methods, which read WorldMatrix, match the fields only after Sync has run
 * on the element and its ancestors.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::OnAttach() { CacheInObject(CachedComponentSlot<RectTransform>::slot); }

RectTransform* RectTransform::Of(const GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

// Looks at the direct parent alone: a plain object in between cuts the chain, and the element then
// counts as having no parent rectangle.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  // Doesn't stop at the first Canvas, so with nested ones the outermost is returned.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

bool RectTransform::ParentRect(Rect& out) const {
  if (_isCanvasRoot) return false;
  RectTransform* p = parentRect();
  if (!p) return false;
  out = p->rect();
  return true;
}

Rect RectTransform::rect() const {
  Rect parent;
  return RectWithin(ParentRect(parent) ? &parent : nullptr);
}

Rect RectTransform::RectWithin(const Rect* parent) const {
  Vec2 size = sizeDelta;
  if (_isCanvasRoot) {
    size = {Camera::kViewWidth, Camera::kViewHeight};
  } else if (parent) {
    // In a parent 400 wide, anchors 0 to 1 and sizeDelta -20 give 380. With equal anchors the span
    // is 0 and sizeDelta is the size itself.
    size = {parent->width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parent->height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::ComputeLocalPosition(const Rect* parent) const {
  if (_isCanvasRoot || !parent) return anchoredPosition;
  const Rect& pr = *parent;
  Vec2 aMin{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  Vec2 aMax{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
  return ref + anchoredPosition;
}

void RectTransform::Sync() {
  Rect parent;
  Sync(ParentRect(parent) ? &parent : nullptr);
}

void RectTransform::Sync(const Rect* parent) {
  Vec3& lp = transform()->localPosition;
  Vec2 current = lp.xy();
  if (!_synced) {
    // A new element whose Transform was placed but not its anchored position
    // (objects made in code, templates written with a transform position).
    if (anchoredPosition == Vec2{} && current != Vec2{}) anchoredPosition = current - ComputeLocalPosition(parent);
  } else if (current != _lastLocal && anchoredPosition == _lastAnchored) {
    // Reached only when anchoredPosition is unchanged since the last Sync; if both were altered,
    // anchoredPosition wins and the Transform's move is overwritten. A parent's resize isn't
    // mistaken for a move, because it alters the computed position and not the Transform's.
    anchoredPosition += current - _lastLocal;  // the Transform was moved (a tween): follow it
  }
  Vec2 local = ComputeLocalPosition(parent);
  lp.x = local.x;
  lp.y = local.y;
  // Unless its own result is remembered, the next Sync would take this write for a move from
  // outside.
  _lastLocal = local;
  _lastAnchored = anchoredPosition;
  _synced = true;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  RectTransform* p = parentRect();
  Vec2 ps = p ? p->rect().size() : Vec2{};
  // RectWithin solved for sizeDelta: 300 wanted in a parent 400 wide with anchors 0 to 1 gives
  // -100.
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::PlaceFromTopLeft(float left, float top, float width, float height) {
  anchorMin = anchorMax = {0, 1};
  sizeDelta = {width, height};
  // Left 10, top 20, size 100 by 50 and a centred pivot give (60, -45): y points up, and it is the
  // pivot that is placed, not the corner.
  anchoredPosition = {left + pivot.x * width, -(top + (1 - pivot.y) * height)};
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Rect r = rect();
  Affine2 m = transform()->WorldMatrix();
  Vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = m.Apply(c[i]);
}

bool RectTransform::ScreenCenter(Vec2& out) const {
  Canvas* c = rootCanvas();
  if (!c) return false;
  Affine2 m = c->WorldToView() * transform()->WorldMatrix();
  out = m.Apply(rect().center());
  return true;
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  Canvas* c = rootCanvas();
  if (!c) return false;
  Affine2 m = c->WorldToView() * transform()->WorldMatrix();
  // An element scaled to zero has no inverse, so no point can be mapped into it and it is never
  // hit.
  if (std::fabs(m.Determinant()) < 1e-12f) return false;
  local = m.Inverse().Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::Reflect(Fields<RectTransform>& f) {
  f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)(
      "anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta)(
      "pivot", &RectTransform::pivot);
}
GLASSFALL_COMPONENT(RectTransform)

}  // namespace engine
