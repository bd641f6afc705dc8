// Image: a sprite (or, without one, a flat rectangle of its colour) drawn in
// its RectTransform. Simple stretches the picture over the rectangle (keeping
// its shape when preserveAspect), Sliced keeps the sprite's border at its own
// size (nine-slice panels and buttons), Filled shows fillAmount of it
// (horizontal, vertical or radial from the top, clockwise).
#pragma once

#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/render/NamedEnum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class Sprite;

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Presses hit only where the picture's alpha reaches this (0: the whole rectangle).
  float alphaHitTestMinimumThreshold = 0;

  // Sizes the rectangle to the sprite's own pixel size.
  void SetNativeSize();
  // The sprite's own size (layout groups that control sizes use it); none without a sprite.
  float preferredLayoutWidth() const override;
  float preferredLayoutHeight() const override;

  void DrawGraphic(DrawContext& ctx, const Affine2& toView) const override;
  bool HitTest(Vec2 local) const override;
  static void Reflect(Fields<Image>& f);
};

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::Image::Type, "Simple", "Sliced", "Filled")
GLASSFALL_NAMED_ENUM(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360")
