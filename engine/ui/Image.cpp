/*
 * Draws a sprite, or a plain coloured rectangle without one, into a draw list, and answers hits on
 * it. DrawGraphic works in local coordinates, where y runs up, and maps corners through toView;
 * texture v runs down, so the vertical order is swapped where the two meet. Sliced images with a
 * border become up to nine quads, filled ones a strip or a fan, and the rest a single quad.
 * HitTest can also consult the texture's alpha.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Output pixels per local unit of a mapping (the larger axis).
float ScaleOf(const Affine2& m) { return std::max(m.ApplyVector({1, 0}).Magnitude(), m.ApplyVector({0, 1}).Magnitude()); }

// Where a ray from the rectangle's centre at angle a (radians) leaves it.
Vec2 OnRectBoundary(const Rect& r, float a) {
  Vec2 c = r.center();
  Vec2 d{std::cos(a), std::sin(a)};
  // The ray leaves through whichever side it reaches first; the huge value stands in for a side it
  // runs parallel to and avoids a division by zero. In a 100 by 50 rectangle at 45 degrees, tx is
  // about 70.7 and ty about 35.4, so it leaves 25 right of and 25 above the centre.
  float tx = std::fabs(d.x) > 1e-6f ? (r.width / 2) / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? (r.height / 2) / std::fabs(d.y) : 1e30f;
  float t = std::min(tx, ty);
  return {c.x + d.x * t, c.y + d.y * t};
}

}  // namespace

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!rt || !sprite) return;
  // Anchors on one point make sizeDelta the full size instead of an addition to the parent's.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite->pixelSize();
}

float Image::preferredLayoutWidth() const { return sprite ? sprite->width() : -1; }
float Image::preferredLayoutHeight() const { return sprite ? sprite->height() : -1; }

void Image::DrawGraphic(DrawContext& ctx, const Affine2& toView) const {
  auto* rt = rectTransform();
  if (!rt || !ctx.list) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Color c = drawColor();
  c.a *= ctx.alpha;
  if (c.a <= 0) return;
  auto quad = [&](float x0, float y0, float x1, float y1, Vec2* p) {
    // Clockwise from the top left on screen: local y runs up.
    p[0] = toView.Apply({x0, y1});
    p[1] = toView.Apply({x1, y1});
    p[2] = toView.Apply({x1, y0});
    p[3] = toView.Apply({x0, y0});
  };
  Vec2 p[4];
  if (!sprite) {
    quad(r.x, r.y, r.x + r.width, r.y + r.height, p);
    if (ctx.Visible(p)) ctx.list->AddQuad(nullptr, p, {0, 0}, {1, 1}, c, ctx.clip);
    return;
  }
  if (type == Type::Sliced && !sprite->border.IsZero()) {
    const SpriteBorder& b = sprite->border;
    float W = sprite->width(), H = sprite->height();
    // Borders keep their size until they no longer fit, then shrink per axis: borders of 20 and 20
    // in a width of 30 scale by 0.75 to 15 each, leaving no middle. The small minimum avoids
    // dividing by zero when an axis has no border.
    float sx = std::min(1.0f, r.width / std::max(b.left + b.right, 1e-3f));
    float sy = std::min(1.0f, r.height / std::max(b.bottom + b.top, 1e-3f));
    float xs[4] = {r.x, r.x + b.left * sx, r.x + r.width - b.right * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.bottom * sy, r.y + r.height - b.top * sy, r.y + r.height};
    float us[4] = {0, b.left / W, 1 - b.right / W, 1};
    float vs[4] = {1, 1 - b.bottom / H, b.top / H, 0};  // raster rows run down
    quad(r.x, r.y, r.x + r.width, r.y + r.height, p);
    if (!ctx.Visible(p)) return;
    // The raster is sized for the sprite's own dimensions, not the stretched rectangle: a width of
    // 32 at a total scale of 2 asks for 64 pixels.
    float s = ScaleOf(toView) * ctx.rasterScale;
    auto raster = sprite->RasterFor(static_cast<int>(std::ceil(W * s)), static_cast<int>(std::ceil(H * s)));
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix) {
        // Columns and rows without extent, such as a missing border, add no quad.
        if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
        quad(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], p);
        ctx.list->AddQuad(raster, p, {us[ix], vs[iy + 1]}, {us[ix + 1], vs[iy]}, c, ctx.clip);
      }
    return;
  }
  Rect d = r;
  if (preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
    float aspect = sprite->width() / sprite->height();
    // Fits the sprite inside the rectangle and centres it: a square sprite in 200 by 100 becomes
    // 100 by 100, moved in by 50. The fills below then cut this fitted rectangle.
    if (r.width / r.height > aspect) {
      d.width = r.height * aspect;
      d.x = r.x + (r.width - d.width) / 2;
    } else {
      d.height = r.width / aspect;
      d.y = r.y + (r.height - d.height) / 2;
    }
  }
  if (type == Type::Filled) {
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Position and u are cut by the same share, so the picture is uncovered, not squeezed. With
      // a width of 100, f 0.25 and origin 1, the strip runs from 75 to 100 and u from 0.75 to 1.
      float x0 = fillOrigin == 1 ? d.x + d.width * (1 - f) : d.x, x1 = x0 + d.width * f;
      float u0 = fillOrigin == 1 ? 1 - f : 0;
      quad(x0, d.y, x1, d.y + d.height, p);
      ctx.DrawSprite(*sprite, p, c, {u0, 0}, {u0 + f, 1});
      return;
    }
    if (fillMethod == FillMethod::Vertical) {
      float y0 = fillOrigin == 1 ? d.y + d.height * (1 - f) : d.y, y1 = y0 + d.height * f;
      // v 0 is the top row, so a fill from the bottom starts at 1 - f: a quarter shows v 0.75 to
      // 1.
      float v0 = fillOrigin == 1 ? 0 : 1 - f;
      quad(d.x, y0, d.x + d.width, y1, p);
      ctx.DrawSprite(*sprite, p, c, {0, v0}, {1, v0 + f});
      return;
    }
    // Radial: a fan from the centre, starting at the top.
    quad(d.x, d.y, d.x + d.width, d.y + d.height, p);
    if (!ctx.Visible(p)) return;
    // Local y runs up, so a negative sweep is clockwise. A quarter fill turns from the top to the
    // right in 16 steps, a full one in 64.
    float start = kPi / 2, sweep = 2 * kPi * f * (fillClockwise ? -1.0f : 1.0f);
    int steps = std::max(2, static_cast<int>(std::ceil(64 * f)));
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    auto vertex = [&](Vec2 local) {
      Vec2 uv{(local.x - d.x) / d.width, 1 - (local.y - d.y) / d.height};
      v.push_back(MakeVertex(toView.Apply(local), c, uv));
    };
    vertex(d.center());
    // Vertex 0 is the centre and the rim takes 1 to steps + 1, one more than the triangles, so i +
    // 1 below stays in range.
    for (int i = 0; i <= steps; ++i) vertex(OnRectBoundary(d, start + sweep * static_cast<float>(i) / steps));
    for (int i = 1; i <= steps; ++i) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i + 1);
    }
    float s = ScaleOf(toView) * ctx.rasterScale;
    auto raster = sprite->RasterFor(static_cast<int>(std::ceil(d.width * s)), static_cast<int>(std::ceil(d.height * s)));
    ctx.list->AddTriangles(raster, v.data(), v.size(), idx.data(), idx.size(), ctx.clip);
    return;
  }
  quad(d.x, d.y, d.x + d.width, d.y + d.height, p);
  ctx.DrawSprite(*sprite, p, c);
}

bool Image::HitTest(Vec2 local) const {
  if (!Graphic::HitTest(local)) return false;
  // With no threshold or no texture to read, the rectangle alone decides.
  if (alphaHitTestMinimumThreshold <= 0 || !sprite || !sprite->texture()) return true;
  Rect r = rectTransform()->rect();
  auto tex = sprite->texture();
  int x = static_cast<int>((local.x - r.x) / r.width * tex->width());
  int y = static_cast<int>((1 - (local.y - r.y) / r.height) * tex->height());
  // A point on the right or bottom edge computes an index equal to the texture's size, so it is
  // clamped to the last pixel.
  return tex->ColorAt(std::clamp(x, 0, tex->width() - 1), std::clamp(y, 0, tex->height() - 1)).a >=
         alphaHitTestMinimumThreshold;
}

void Image::Reflect(Fields<Image>& f) {
  f("sprite", &Image::sprite)("type", &Image::type)("preserveAspect", &Image::preserveAspect)(
      "fillMethod", &Image::fillMethod)("fillAmount", &Image::fillAmount)("fillOrigin", &Image::fillOrigin)(
      "fillClockwise", &Image::fillClockwise)("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}
GLASSFALL_COMPONENT(Image)

}  // namespace engine
