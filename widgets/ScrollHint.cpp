/*
 * Shows how far a vertical list is scrolled, through a thumb on a track and a fade at each end.
 * Every LateUpdate compares the view's height with the content's, hides the hint when everything
 * fits, and otherwise derives the fades and the thumb from the scroll position.
 */
#include "widgets/ScrollHint.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Below this the view is at an edge: no fade there.
constexpr float kEdgeSlack = 0.002f;

engine::RectTransform* ViewOf(const engine::ScrollRect& scroll) {
  if (engine::RectTransform* v = scroll.viewport.Get()) return v;
  return scroll.GetComponent<engine::RectTransform>();
}

void SetGraphicsShown(engine::GameObject* go, bool shown) {
  // Only the graphics are switched; the object stays active, so LateUpdate can bring the hint back
  // when the list grows.
  for (engine::Graphic* g : go->GetComponents<engine::Graphic>()) g->SetEnabled(shown);
}

}  // namespace

// A missing scroll, content or view, or an empty list, counts as fully visible, which hides the
// hint.
float ScrollHint::VisibleShare() const {
  const engine::ScrollRect* scroll = Scroll.Get();
  if (!scroll || !scroll->content) return 1;
  const engine::RectTransform* view = ViewOf(*scroll);
  const float listHeight = scroll->content->rect().height;
  if (!view || listHeight <= 0) return 1;
  return std::min(1.0f, view->rect().height / listHeight);
}

void ScrollHint::ShowHint(bool shown) {
  SetGraphicsShown(gameObject(), shown);
  if (Thumb) SetGraphicsShown(Thumb->gameObject(), shown);
}

void ScrollHint::LateUpdate() {
  const float share = VisibleShare();
  const bool scrolls = share < 1 - kEdgeSlack;
  ShowHint(scrolls);
  // Scroll is read only when scrolls is true, which already implies that it is set.
  const float fromTop = scrolls ? 1 - std::clamp(Scroll->verticalNormalizedPosition(), 0.0f, 1.0f) : 0;
  if (FadeTop) FadeTop->SetActive(scrolls && fromTop > kEdgeSlack);
  if (FadeBottom) FadeBottom->SetActive(scrolls && fromTop < 1 - kEdgeSlack);
  auto* track = GetComponent<engine::RectTransform>();
  if (!scrolls || !Thumb || !track) return;
  const float trackHeight = track->rect().height;
  // A track of 400 with a quarter visible gives a thumb of 100. The inner min keeps the lower
  // bound from exceeding the upper one on a track shorter than kMinThumb.
  const float thumbHeight = std::clamp(trackHeight * share, std::min(kMinThumb, trackHeight), trackHeight);
  Thumb->anchorMin = {0, 1};
  Thumb->anchorMax = {1, 1};
  Thumb->pivot = {0.5f, 1};
  Thumb->sizeDelta = {0, thumbHeight};
  // With the pivot at the top, that thumb moves from 0 to -300, and halfway down it sits at -150.
  Thumb->anchoredPosition = {0, -(trackHeight - thumbHeight) * fromTop};
}

void ScrollHint::Reflect(engine::Fields<ScrollHint>& f) {
  f("Scroll", &ScrollHint::Scroll)("Thumb", &ScrollHint::Thumb)("FadeTop", &ScrollHint::FadeTop)(
      "FadeBottom", &ScrollHint::FadeBottom);
}

GLASSFALL_COMPONENT(ScrollHint)
