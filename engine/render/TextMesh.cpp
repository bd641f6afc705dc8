/*
 * Draws world text by laying it out at the pixel size it will cover on screen and scaling that
 * layout back to local units, so the glyphs stay sharp while the text's world size follows
 * fontSize.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/Font.h"
#include "engine/render/TextDraw.h"
#include "engine/render/TextShaper.h"

namespace engine {

Vec2 TextMesh::LocalSize() const {
  if (text.empty() || fontSize <= 0) return {};
  const Font& f = font ? *font : *Font::Default();
  // Laid out without rendering at fontSize itself; 120 pixels at characterSize 1 measure 1.2
  // units.
  auto layout = TextShaper::Instance().Layout(f, text, fontSize, 0, lineSpacing, false);
  float unit = characterSize / 100.0f;
  return {layout->width * unit, layout->height * unit};
}

void TextMesh::Draw(DrawContext& ctx) const {
  if (text.empty() || fontSize <= 0 || characterSize == 0) return;
  Affine2 local = ctx.worldToView * transform()->WorldMatrix();
  // Reference pixels per local unit (the larger axis), times the output density.
  float scale = std::max(local.ApplyVector({1, 0}).Magnitude(), local.ApplyVector({0, 1}).Magnitude());
  float unit = characterSize / 100.0f;  // local units per font pixel
  // Font size 50, characterSize 1, 100 reference pixels per unit and density 2 give 50 * 0.01 *
  // 100 * 2 = 100 pixels.
  int px = static_cast<int>(std::lround(fontSize * unit * scale * ctx.rasterScale));
  if (px < 2) return;
  // The cap limits sharpness, not size: k below divides by the capped px, so larger text is
  // stretched.
  px = std::min(px, 512);
  const Font& f = font ? *font : *Font::Default();
  auto layout = TextShaper::Instance().Layout(f, text, px, 0, lineSpacing, true);
  // Layout pixels -> local units: y flips (layout rows run down, local y runs up).
  float k = fontSize * unit / static_cast<float>(px);
  float w = layout->width * k, h = layout->height * k;
  // Centred text 2 wide and 1 high gets left -1 and top 0.5.
  float left = -AnchorX(anchor) * w, top = AnchorY(anchor) * h;
  Affine2 layoutToLocal{k, 0, 0, -k, left, top};
  if (outlineWidth > 0 && outlineColor.a > 0) {
    const float d = outlineWidth * unit;  // local units
    // 0.7071 is about 1 / sqrt(2), which puts the diagonal copies at the same distance as the
    // straight ones.
    const float diagonal = d * 0.7071f;
    const Vec2 around[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {diagonal, diagonal}, {-diagonal, diagonal}, {diagonal, -diagonal}, {-diagonal, -diagonal}};
    Color rim = outlineColor;
    // The rim fades together with the text.
    rim.a *= color.a;
    for (Vec2 o : around) {
      Affine2 shifted{k, 0, 0, -k, left + o.x, top + o.y};
      DrawTextLayout(ctx, *layout, local * shifted, layout->width, AnchorX(alignment), rim);
    }
  }
  DrawTextLayout(ctx, *layout, local * layoutToLocal, layout->width, AnchorX(alignment), color);
}

void TextMesh::Reflect(Fields<TextMesh>& f) {
  f("text", &TextMesh::text)("font", &TextMesh::font)("fontSize", &TextMesh::fontSize)(
      "characterSize", &TextMesh::characterSize)("lineSpacing", &TextMesh::lineSpacing)("anchor", &TextMesh::anchor)(
      "alignment", &TextMesh::alignment)("outlineColor", &TextMesh::outlineColor)("outlineWidth", &TextMesh::outlineWidth);
}
GLASSFALL_COMPONENT(TextMesh)

}  // namespace engine
