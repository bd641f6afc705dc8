/*
 * Scrolls content inside a view by changing its anchoredPosition, driven by drags, the wheel, a
 * glide after release or a normalized position. These moves end in MoveContent, which syncs the
 * Transform and reports the new place. Bounds measures content and view in the view's coordinates,
 * and OutOfBounds derives from it the correction that brings content back over the view. The drag
 * handlers keep _dragging and the start points; LateUpdate samples the speed during a drag and
 * afterwards glides or springs back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventFields.h"

namespace engine {

namespace {
// How far content pulled `overStretch` past an edge actually moves (elastic resistance).
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return overStretch;
  // Grows ever more slowly and stays below viewSize: 100 past the edge of a 400 view moves about
  // 48.
  return (1 - 1 / ((std::fabs(overStretch) * 0.55f / viewSize) + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

const GameObject* ScrollRect::clipObject() const {
  RectTransform* v = View();
  return v ? v->gameObject() : nullptr;
}

bool ScrollRect::Bounds(Vec2& cmin, Vec2& cmax, Vec2& vmin, Vec2& vmax) const {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return false;
  Rect vr = view->rect();
  vmin = vr.min();
  vmax = vr.max();
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  cmin = {1e30f, 1e30f};
  cmax = {-1e30f, -1e30f};
  // The extremes of all four corners give the enclosing box even when the content is rotated
  // against the view.
  for (auto& w : corners) {
    Vec2 p = view->transform()->InverseTransformPoint(w).xy();
    cmin = {std::min(cmin.x, p.x), std::min(cmin.y, p.y)};
    cmax = {std::max(cmax.x, p.x), std::max(cmax.y, p.y)};
  }
  return true;
}

Vec2 ScrollRect::OutOfBounds(Vec2 delta) const {
  Vec2 cmin, cmax, vmin, vmax;
  if (movementType == MovementType::Unrestricted || !Bounds(cmin, cmax, vmin, vmax)) return {};
  // The result is what must still be added after moving by delta. With a view from 0 to 400 and
  // content that would span 50 to 1050, x is -50; content that covers the view gives 0.
  cmin += delta;
  cmax += delta;
  Vec2 offset;
  if (horizontal) {
    // Has to be tested first: small content can't cover both edges, and the cases below would send
    // it to and fro between them.
    if (cmax.x - cmin.x <= vmax.x - vmin.x) offset.x = vmin.x - cmin.x;  // smaller than the view: kept at the left
    else if (cmin.x > vmin.x) offset.x = vmin.x - cmin.x;
    else if (cmax.x < vmax.x) offset.x = vmax.x - cmax.x;
  }
  if (vertical) {
    if (cmax.y - cmin.y <= vmax.y - vmin.y) offset.y = vmax.y - cmax.y;  // kept at the top
    else if (cmin.y > vmin.y) offset.y = vmin.y - cmin.y;
    else if (cmax.y < vmax.y) offset.y = vmax.y - cmax.y;
  }
  return offset;
}

void ScrollRect::MoveContent(Vec2 to) {
  RectTransform* c = content.Get();
  // Content at rest raises no event, although LateUpdate calls this frame after frame.
  if (!c || c->anchoredPosition == to) return;
  c->anchoredPosition = to;
  // Must precede the event: normalizedPosition measures world corners, which show the old place
  // until the Transform is written.
  c->Sync();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!isActiveAndEnabled() || !content || !view) return;
  // From where the press began: the content follows the finger exactly, the drag threshold included.
  if (!view->ScreenPointToLocal(e.pressPosition, _pointerStart)) return;
  // OnDrag measures from these start points instead of adding up steps, so dragging past an edge
  // and back retraces the same path.
  _contentStart = content->anchoredPosition;
  _lastPosition = _contentStart;
  _velocity = {};
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!_dragging || !content || !view) return;
  Vec2 local;
  if (!view->ScreenPointToLocal(e.position, local)) return;
  Vec2 delta = local - _pointerStart;
  Vec2 pos = _contentStart + Vec2{horizontal ? delta.x : 0, vertical ? delta.y : 0};
  // OutOfBounds starts from where the content is now, so it is given the remaining step, not the
  // whole drag.
  Vec2 offset = OutOfBounds(pos - content->anchoredPosition);
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Rect vr = view->rect();
    // The position was just brought back to the edge and is now let out again by the damped
    // amount; offset points inward, hence the minus. Pulled 100 too far right in a 400 view,
    // offset is -100 and the content rests about 48 past the edge.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, vr.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, vr.height);
  }
  MoveContent(pos);
}

// _velocity is kept, and LateUpdate glides on with it.
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  // The wheel turned away from the player shows what is above (or, scrolling sideways only, to the left).
  float d = e.scrollDelta * scrollSensitivity;
  Vec2 pos = content->anchoredPosition;
  if (vertical) pos.y -= d;
  else if (horizontal) pos.x += d;
  // Elastic content stops at the edge here too; the wheel doesn't stretch it.
  if (movementType != MovementType::Unrestricted) pos += OutOfBounds(pos - content->anchoredPosition);
  _velocity = {};
  MoveContent(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime;
  if (dt <= 0) return;
  // Bounds are measured on the layout as it stands now (content added or resized this frame).
  if (Canvas* canvas = c->rootCanvas()) canvas->LayoutOverlay();
  Vec2 pos = c->anchoredPosition;
  if (_dragging) {
    if (inertia) {
      Vec2 v = (pos - _lastPosition) / dt;
      // At 0.02 s a frame the new speed counts for a fifth, which evens out jitter. Holding the
      // finger still wears the speed down before release.
      _velocity = Vec2::Lerp(_velocity, v, std::min(1.0f, dt * 10));
    }
  } else {
    Vec2 offset = OutOfBounds({});
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis ? pos.y : pos.x;
      float& vel = axis ? _velocity.y : _velocity.x;
      float o = axis ? offset.y : offset.x;
      if (o != 0) {
        if (movementType == MovementType::Elastic) {
          // Springs back a fraction each frame, the last half pixel at once.
          float k = 1 - std::exp(-dt / std::max(elasticity, 1e-3f) * 2);
          // At 0.02 s and elasticity 0.1, k is 1 - exp(-0.4), about 0.33. The exponential makes
          // the pull over a given time independent of the frame rate.
          p += std::fabs(o) < 0.5f ? o : o * k;
        } else {
          p += o;
        }
        vel = 0;
      } else if (inertia) {
        // decelerationRate is the share of the speed left after one second, whatever the frame
        // rate. The power alone would not reach 0, so anything below 1 unit per second is stopped.
        vel *= std::pow(decelerationRate, dt);
        if (std::fabs(vel) < 1) vel = 0;
        p += vel * dt;
      } else {
        vel = 0;
      }
    }
    // The glide just added may have passed the edge, and offset was measured before it.
    if (movementType == MovementType::Clamped) pos += OutOfBounds(pos - c->anchoredPosition);
    MoveContent(pos);
  }
  _lastPosition = c->anchoredPosition;
}

Vec2 ScrollRect::normalizedPosition() const {
  Vec2 cmin, cmax, vmin, vmax;
  if (!Bounds(cmin, cmax, vmin, vmax)) return {};
  auto axis = [](float cmn, float cmx, float vmn, float vmx) {
    // With a view from 0 to 400 and content from -150 to 850, 600 is hidden and the result is 150
    // / 600 = 0.25. Stretched content can give values outside 0 to 1; content that fits gets 0 or
    // 1 without dividing.
    float hidden = (cmx - cmn) - (vmx - vmn);
    if (hidden <= 0) return vmn > cmn ? 1.0f : 0.0f;
    return (vmn - cmn) / hidden;
  };
  return {axis(cmin.x, cmax.x, vmin.x, vmax.x), axis(cmin.y, cmax.y, vmin.y, vmax.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  Vec2 cmin, cmax, vmin, vmax;
  if (!content || !Bounds(cmin, cmax, vmin, vmax)) return;
  Vec2 pos = content->anchoredPosition;
  float hx = (cmax.x - cmin.x) - (vmax.x - vmin.x), hy = (cmax.y - cmin.y) - (vmax.y - vmin.y);
  // Solves normalizedPosition for the content's edge: with 600 hidden and p.x = 1 the left edge
  // belongs at -600, so content at -150 moves by -450. An axis that fits the view is left alone.
  if (hx > 0) pos.x += (vmin.x - p.x * hx) - cmin.x;
  if (hy > 0) pos.y += (vmin.y - p.y * hy) - cmin.y;
  _velocity = {};
  MoveContent(pos);
}

// The other axis is handed its current value, so it stays where it is.
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({horizontalNormalizedPosition(), v}); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, verticalNormalizedPosition()}); }

void ScrollRect::Reflect(Fields<ScrollRect>& f) {
  f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal)(
      "vertical", &ScrollRect::vertical)("movementType", &ScrollRect::movementType)("elasticity", &ScrollRect::elasticity)(
      "inertia", &ScrollRect::inertia)("decelerationRate", &ScrollRect::decelerationRate)(
      "scrollSensitivity", &ScrollRect::scrollSensitivity)("onValueChanged", &ScrollRect::onValueChanged);
}
GLASSFALL_COMPONENT(ScrollRect)

}  // namespace engine
