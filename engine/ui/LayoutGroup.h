// Layout: components that place UI children automatically.
// GridLayoutGroup puts its children in cells of cellSize with spacing
// (rows first from the top-left by default, or a fixed column/row count);
// VerticalLayoutGroup and HorizontalLayoutGroup stack them with spacing,
// optionally controlling and expanding their sizes; ContentSizeFitter sizes
// its own object to its content's preferred size (a scroll list's content);
// LayoutElement gives a child preferred sizes or takes it out of layout.
// Children are placed from their parent's top-left corner (anchors 0, 1).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/NamedEnum.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

template <>
struct FieldTraits<RectOffset> {
  static std::string Name() { return "RectOffset"; }
  static void Read(RectOffset& v, const Json& j, LoadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    detail::ReadFloats(j, ctx, f, 4, 4, "[left, right, top, bottom]");
    v = {f[0], f[1], f[2], f[3]};
  }
  static Json Write(const RectOffset& v, SaveContext&) { return Json::array({v.left, v.right, v.top, v.bottom}); }
  static void Copy(const RectOffset& s, RectOffset& d, CloneContext&) { d = s; }
};

// Preferred size of an element along an axis: its layout elements' preference, else its current size.
float PreferredSize(const RectTransform* rt, bool vertical);

class LayoutGroup : public Behaviour, public ILayoutGroupController, public ILayoutElement {
 public:
  LayoutGroup() { _wantsFrameCalls = false; }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // The children laid out: active, with a RectTransform, not ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Columns and rows for n children in the current rectangle.
  void GridSize(int n, int& columns, int& rows) const;
  void SetLayoutChildren() override;
  float preferredLayoutWidth() const override;
  float preferredLayoutHeight() const override;
  static void Reflect(Fields<GridLayoutGroup>& f);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void SetLayoutChildren() override;
  float preferredLayoutWidth() const override;
  float preferredLayoutHeight() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

 private:
  bool _vertical;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Reflect(Fields<VerticalLayoutGroup>& f);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Reflect(Fields<HorizontalLayoutGroup>& f);
};

class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  ContentSizeFitter() { _wantsFrameCalls = false; }
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutSelf() override;
  static void Reflect(Fields<ContentSizeFitter>& f);
};

class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  LayoutElement() { _wantsFrameCalls = false; }
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float preferredLayoutWidth() const override { return preferredWidth; }
  float preferredLayoutHeight() const override { return preferredHeight; }
  int layoutPriority() const override { return 1; }
  static void Reflect(Fields<LayoutElement>& f);
};

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::GridLayoutGroup::Corner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
GLASSFALL_NAMED_ENUM(engine::GridLayoutGroup::Axis, "Horizontal", "Vertical")
GLASSFALL_NAMED_ENUM(engine::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount")
GLASSFALL_NAMED_ENUM(engine::ContentSizeFitter::FitMode, "Unconstrained", "PreferredSize")
