/*
 * Measures UI elements and writes sizes and positions into their RectTransforms. Sizes flow
 * upward: PreferredSize asks an object's layout elements, and a group answers by measuring its own
 * children, so nested groups are measured by recursion. Placement goes the other way:
 * SetLayoutChildren collects the children, shares out the space inside the padding and calls
 * PlaceFromTopLeft on each. The fitter turns an object's own preference into its size, width
 * before height.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The highest layoutPriority wins, and between equals the larger value: if a text wants 200 at
// priority 0 and a LayoutElement asks for 80 at its priority 1, the answer is 80. A negative value
// means no preference and is passed over, so a LayoutElement that sets just its width leaves the
// height to the others. Disabled behaviours do not count.
float PreferredSize(const RectTransform* rt, bool vertical) {
  float best = -1;
  int priority = -1;
  for (const auto& c : rt->gameObject()->components()) {
    auto* el = c->As<ILayoutElement>();
    if (!el) continue;
    auto* b = c->As<Behaviour>();
    if (b && !b->isActiveAndEnabled()) continue;
    float v = vertical ? el->preferredLayoutHeight() : el->preferredLayoutWidth();
    if (v < 0) continue;
    if (el->layoutPriority() > priority || (el->layoutPriority() == priority && v > best)) {
      best = v;
      priority = el->layoutPriority();
    }
  }
  if (best >= 0) return best;
  Rect r = rt->rect();
  return vertical ? r.height : r.width;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : transform()->children()) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) continue;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    auto* le = go->GetComponent<LayoutElement>();
    // A LayoutElement takes its object out of the layout only while it is itself active and
    // enabled.
    if (le && le->isActiveAndEnabled() && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// ---- grid -------------------------------------------------------------------

void GridLayoutGroup::GridSize(int n, int& columns, int& rows) const {
  columns = rows = 1;
  // An empty grid counts as one cell, so its preferred size is the padding plus one cell.
  if (n <= 0) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect{};
  int count = std::max(constraintCount, 1);
  if (constraint == Constraint::FixedColumnCount) {
    // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows. A fixed count is not cut to n,
    // so 2 children in 5 fixed columns are still aligned as a block 5 columns wide.
    columns = count;
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = (n + rows - 1) / rows;
  } else if (startAxis == Axis::Horizontal) {
    float inner = r.width - padding.horizontal();
    // k cells need k - 1 gaps, so one spacing is added to the width before dividing: with 320
    // inside, cells of 100 and spacing 10, 330 / 110 gives 3. The 0.001 keeps an exact fit from
    // dropping to 2 through float rounding, and a rectangle narrower than one cell still gets a
    // column.
    columns = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    columns = std::min(columns, n);
    rows = (n + columns - 1) / columns;
  } else {
    float inner = r.height - padding.vertical();
    rows = std::max(1, static_cast<int>(std::floor((inner + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
    rows = std::min(rows, n);
    columns = (n + rows - 1) / rows;
  }
}

void GridLayoutGroup::SetLayoutChildren() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols, rows;
  GridSize(n, cols, rows);
  Rect r = rt->rect();
  float w = cols * cellSize.x + (cols - 1) * spacing.x, h = rows * cellSize.y + (rows - 1) * spacing.y;
  // The alignment's fraction splits the space left around the block of cells. For a block larger
  // than the rectangle that space is negative, and the fraction divides the overhang instead.
  float startX = padding.left + (r.width - padding.horizontal() - w) * AnchorX(childAlignment);
  float startY = padding.top + (r.height - padding.vertical() - h) * AnchorY(childAlignment);
  for (int i = 0; i < n; ++i) {
    int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
    int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
    // Mirrors the index within the whole block, so a part-filled last row begins at the chosen
    // side: with 3 columns, column 0 becomes 2.
    if (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight) col = cols - 1 - col;
    if (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight) row = rows - 1 - row;
    kids[static_cast<size_t>(i)]->PlaceFromTopLeft(startX + col * (cellSize.x + spacing.x),
                                                   startY + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

float GridLayoutGroup::preferredLayoutWidth() const {
  int n = static_cast<int>(LayoutChildren().size());
  int cols, rows;
  GridSize(n, cols, rows);
  // The columns that fit the current width can't serve here, since the answer may be used to set
  // that width. A near-square grid is assumed instead: 7 children give ceil(2.65) = 3 columns.
  if (constraint == Constraint::Flexible && startAxis == Axis::Horizontal)
    cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
  return padding.horizontal() + cols * cellSize.x + (cols - 1) * spacing.x;
}

float GridLayoutGroup::preferredLayoutHeight() const {
  int n = static_cast<int>(LayoutChildren().size());
  int cols, rows;
  GridSize(n, cols, rows);
  return padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::Reflect(Fields<GridLayoutGroup>& f) {
  f("padding", &GridLayoutGroup::padding)("childAlignment", &GridLayoutGroup::childAlignment)(
      "cellSize", &GridLayoutGroup::cellSize)("spacing", &GridLayoutGroup::spacing)(
      "startCorner", &GridLayoutGroup::startCorner)("startAxis", &GridLayoutGroup::startAxis)(
      "constraint", &GridLayoutGroup::constraint)("constraintCount", &GridLayoutGroup::constraintCount);
}
GLASSFALL_COMPONENT(GridLayoutGroup)

// ---- stacks -------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::SetLayoutChildren() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  Rect r = rt->rect();
  bool v = _vertical;
  float innerAlong = v ? r.height - padding.vertical() : r.width - padding.horizontal();
  float innerAcross = v ? r.width - padding.horizontal() : r.height - padding.vertical();
  bool controlAlong = v ? childControlHeight : childControlWidth;
  bool controlAcross = v ? childControlWidth : childControlHeight;
  bool expandAlong = v ? childForceExpandHeight : childForceExpandWidth;
  bool expandAcross = v ? childForceExpandWidth : childForceExpandHeight;
  std::vector<float> along(kids.size());
  float total = spacing * static_cast<float>(kids.size() - 1);
  for (size_t i = 0; i < kids.size(); ++i) {
    Rect cr = kids[i]->rect();
    along[i] = controlAlong ? PreferredSize(kids[i], v) : (v ? cr.height : cr.width);
    total += along[i];
  }
  float extra = innerAlong - total;
  float gap = spacing;
  float start = 0;
  // Three children of 100 with spacing 10 in 400 leave 80 spare. Controlled children each grow by
  // 80 / 3; children of fixed size keep 100 and the gaps become 10 + 80 / 2 = 50, which puts the
  // first and last at the edges. A single fixed child has no gap to widen and is aligned instead.
  // Children too long for the group are not shrunk; the alignment decides on which side they
  // overhang.
  if (extra > 0 && expandAlong) {
    if (controlAlong) {
      for (auto& a : along) a += extra / static_cast<float>(kids.size());
    } else if (kids.size() > 1) {
      gap += extra / static_cast<float>(kids.size() - 1);  // fixed sizes spread over the space
    } else {
      start = extra * (v ? AnchorY(childAlignment) : AnchorX(childAlignment));
    }
  } else {
    start = extra * (v ? AnchorY(childAlignment) : AnchorX(childAlignment));
  }
  float pos = (v ? padding.top : padding.left) + start;
  for (size_t i = 0; i < kids.size(); ++i) {
    Rect cr = kids[i]->rect();
    float across = v ? cr.width : cr.height;
    // Across the stack each child is sized on its own: a controlled one fills the inner size or
    // takes its preference, cut to that size. Without control, the force-expand flag has no effect
    // in this direction.
    if (controlAcross) across = expandAcross ? innerAcross : std::min(PreferredSize(kids[i], !v), innerAcross);
    float offAcross = (innerAcross - across) * (v ? AnchorX(childAlignment) : AnchorY(childAlignment));
    if (v)
      kids[i]->PlaceFromTopLeft(padding.left + offAcross, pos, across, along[i]);
    else
      kids[i]->PlaceFromTopLeft(pos, padding.top + offAcross, along[i], across);
    pos += along[i] + gap;
  }
}

// A child's size in the group's preferred size: its preference when the group controls that size, else its size.
static float ChildSize(const RectTransform* k, bool vertical, bool controlled) {
  return controlled ? PreferredSize(k, vertical) : (vertical ? k->rect().height : k->rect().width);
}

float HorizontalOrVerticalLayoutGroup::preferredLayoutWidth() const {
  auto kids = LayoutChildren();
  float w = 0;
  for (auto* k : kids) {
    float s = ChildSize(k, false, childControlWidth);
    // Sizes add up along the stack, while across it the largest one counts.
    w = _vertical ? std::max(w, s) : w + s;
  }
  if (!_vertical && !kids.empty()) w += spacing * static_cast<float>(kids.size() - 1);
  return w + padding.horizontal();
}

float HorizontalOrVerticalLayoutGroup::preferredLayoutHeight() const {
  auto kids = LayoutChildren();
  float h = 0;
  for (auto* k : kids) {
    float s = ChildSize(k, true, childControlHeight);
    h = _vertical ? h + s : std::max(h, s);
  }
  if (_vertical && !kids.empty()) h += spacing * static_cast<float>(kids.size() - 1);
  return h + padding.vertical();
}

// Shared by both stacks, so their field names can't drift apart. _vertical is not listed: the
// constructor of the concrete class fixes it.
template <class T>
void ReflectStack(Fields<T>& f) {
  f("padding", &T::padding)("childAlignment", &T::childAlignment)("spacing", &T::spacing)(
      "childControlWidth", &T::childControlWidth)("childControlHeight", &T::childControlHeight)(
      "childForceExpandWidth", &T::childForceExpandWidth)("childForceExpandHeight", &T::childForceExpandHeight);
}
void VerticalLayoutGroup::Reflect(Fields<VerticalLayoutGroup>& f) { ReflectStack(f); }
void HorizontalLayoutGroup::Reflect(Fields<HorizontalLayoutGroup>& f) { ReflectStack(f); }
GLASSFALL_COMPONENT(VerticalLayoutGroup)
GLASSFALL_COMPONENT(HorizontalLayoutGroup)

// ---- fitter and element ---------------------------------------------------------

void ContentSizeFitter::SetLayoutSelf() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // The preference of the other layout elements of this object (a group, a text), not the current size.
  auto preferred = [&](bool vertical) {
    // Stays -1 when no element has a preference, and the axis then keeps its present size. A
    // preference of 0 does count and collapses the axis.
    float best = -1;
    for (const auto& c : gameObject()->components()) {
      auto* el = c->As<ILayoutElement>();
      if (!el) continue;
      float v = vertical ? el->preferredLayoutHeight() : el->preferredLayoutWidth();
      best = std::max(best, v);
    }
    return best;
  };
  if (horizontalFit == FitMode::PreferredSize) {
    float w = preferred(false);
    if (w >= 0) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
  }
  // Height has to come second: SetSizeWithCurrentAnchors writes sizeDelta and rect() reads it at
  // once, so a flexible horizontal grid counts its rows here with the new width.
  if (verticalFit == FitMode::PreferredSize) {
    float h = preferred(true);
    if (h >= 0) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
}

void ContentSizeFitter::Reflect(Fields<ContentSizeFitter>& f) {
  f("horizontalFit", &ContentSizeFitter::horizontalFit)("verticalFit", &ContentSizeFitter::verticalFit);
}
GLASSFALL_COMPONENT(ContentSizeFitter)

void LayoutElement::Reflect(Fields<LayoutElement>& f) {
  f("ignoreLayout", &LayoutElement::ignoreLayout)("preferredWidth", &LayoutElement::preferredWidth)(
      "preferredHeight", &LayoutElement::preferredHeight);
}
GLASSFALL_COMPONENT(LayoutElement)

}  // namespace engine
