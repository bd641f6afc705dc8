/*
 * Converts anchors to and from their names and turns the rendered runs of a text layout into
 * tinted, clipped quads on the draw list.
 */
#include "engine/render/TextDraw.h"

#include "engine/render/TextAnchor.h"

namespace engine {

namespace {
// Indexed by the enum's value, so the order must follow TextAnchor's.
const char* const kAnchorNames[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
}

const char* TextAnchorName(TextAnchor a) { return kAnchorNames[static_cast<int>(a)]; }

// Case sensitive; out keeps its value when the name is unknown.
bool ParseTextAnchor(const std::string& name, TextAnchor& out) {
  for (int i = 0; i < 9; ++i)
    if (name == kAnchorNames[i]) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  return false;
}

void DrawTextLayout(DrawContext& ctx, const TextLayout& layout, const Affine2& toView, float boxWidth, float alignX,
                    Color color) {
  if (!ctx.list) return;
  color.a *= ctx.alpha;
  if (color.a <= 0) return;
  for (const TextLine& line : layout.lines) {
    // A 120-pixel line centred in a 200-pixel box starts at 40; a line wider than the box starts
    // left of it.
    float lx = (boxWidth - line.width) * alignX;
    for (const TextRun& run : line.runs) {
      // Runs of a layout made for measuring have no raster.
      if (!run.raster) continue;
      float x0 = lx + run.x, y0 = run.y;
      float x1 = x0 + static_cast<float>(run.raster->width()), y1 = y0 + static_cast<float>(run.raster->height());
      Vec2 p[4] = {toView.Apply({x0, y0}), toView.Apply({x1, y0}), toView.Apply({x1, y1}), toView.Apply({x0, y1})};
      if (!ctx.Visible(p)) continue;
      ctx.list->AddQuad(run.raster, p, {0, 0}, {1, 1}, color, ctx.clip);
    }
  }
}

}  // namespace engine
