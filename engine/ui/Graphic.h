// Graphic: the base of UI elements that draw (Image, Text): a colour, whether
// presses hit it (raycastTarget), and the tint its control adds (pressed,
// disabled). Drawn by its canvas in tree order within its RectTransform.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;
struct DrawContext;

class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The colour drawn: color x the control's tint.
  Color drawColor() const { return color * _tint; }
  // Set by the control of this graphic (Button, Toggle): pressed and disabled looks.
  void SetTint(Color tint) { _tint = tint; }
  Color tint() const { return _tint; }
  // Sets the alpha of color (animations and fades).
  void SetAlpha(float a) { color.a = a; }

  // Draws the element; toView maps its local coordinates to reference pixels.
  virtual void DrawGraphic(DrawContext& ctx, const Affine2& toView) const;
  // Whether a point in local coordinates hits the element (its rectangle by default).
  virtual bool HitTest(Vec2 local) const;

  Graphic() { _wantsFrameCalls = false; }
  static void Reflect(Fields<Graphic>& f);

 protected:
  // Gives the object a RectTransform when it has none.
  void Awake() override;

 private:
  Color _tint = Color::White();
};

}  // namespace engine
