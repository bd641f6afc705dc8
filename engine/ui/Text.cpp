#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/TextDraw.h"
#include "engine/render/TextShaper.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine {

namespace {
float VerticalScale(const Affine2& m) { return m.ApplyVector({0, 1}).Magnitude(); }
}  // namespace

const Font& Text::UsedFont() const { return font ? *font : *Font::Default(); }

float Text::preferredWidth() const {
  if (text.empty()) return 0;
  return TextShaper::Instance().Layout(UsedFont(), text, EffectiveFontSize(), 0, lineSpacing, false)->width;
}

float Text::preferredHeight() const {
  if (text.empty()) return 0;
  auto* rt = rectTransform();
  float wrap = (horizontalOverflow == HorizontalWrap::Wrap && rt) ? rt->rect().width : 0;
  return TextShaper::Instance().Layout(UsedFont(), text, EffectiveFontSize(), wrap, lineSpacing, false)->height;
}

int Text::EffectiveFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  auto* rt = rectTransform();
  if (!rt || text.empty()) return std::max(resizeTextMinSize, 1);
  Rect r = rt->rect();
  int lo = std::max(resizeTextMinSize, 1), hi = std::max(resizeTextMaxSize, lo);
  bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
  std::string fontKey = UsedFont().CacheKey();
  int language = static_cast<int>(Font::languageHint());
  BestFit& m = _bestFit;
  if (m.valid && m.width == r.width && m.height == r.height && m.lo == lo && m.hi == hi && m.wrap == wrap &&
      m.lineSpacing == lineSpacing && m.language == language && m.text == text && m.fontKey == fontKey)
    return m.size;
  m = {true, text, std::move(fontKey), language, r.width, r.height, lineSpacing, lo, hi, wrap,
       FindBestFitSize(r.width, r.height, lo, hi)};
  return m.size;
}

// The largest size in lo..hi at which the text fits width x height (lo when none does).
// A text that does not wrap grows about in proportion to its size, so each
// measured size says where the answer lies: the next size tried is that
// guess (then the one beside it, to prove it), which takes three or four
// layouts where halving the range takes seven or eight. Wrapped text, and a
// guess that keeps missing, halve the range.
int Text::FindBestFitSize(float width, float height, int lo, int hi) const {
  const bool wrapped = horizontalOverflow == HorizontalWrap::Wrap;
  float room = 1;  // how much larger the last size measured could be, by its width and height
  auto fits = [&](int size) {
    auto layout = TextShaper::Instance().Layout(UsedFont(), text, size, wrapped ? width : 0, lineSpacing, false);
    room = std::min((width + 0.5f) / std::max(layout->width, 1e-3f), (height + 0.5f) / std::max(layout->height, 1e-3f));
    return layout->width <= width + 0.5f && layout->height <= height + 0.5f;
  };
  if (!fits(lo)) return lo;
  int measured = lo, guesses = 0;
  while (lo < hi) {  // lo fits, hi + 1 does not
    int mid = (lo + hi + 1) / 2;
    if (!wrapped && guesses++ < 4) {
      float guess = std::floor(static_cast<float>(measured) * room);
      mid = guess <= static_cast<float>(lo) ? lo + 1 : guess >= static_cast<float>(hi) ? hi : static_cast<int>(guess);
    }
    measured = mid;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

void Text::DrawGraphic(DrawContext& ctx, const Affine2& toView) const {
  auto* rt = rectTransform();
  if (!rt || text.empty() || !ctx.list) return;
  Rect r = rt->rect();
  int size = EffectiveFontSize();
  if (size <= 0) return;
  float s = VerticalScale(toView) * ctx.rasterScale;
  int px = static_cast<int>(std::lround(size * s));
  if (px < 2) return;
  px = std::min(px, 512);
  float k = static_cast<float>(size) / static_cast<float>(px);  // local units per layout pixel
  float wrap = horizontalOverflow == HorizontalWrap::Wrap ? r.width / k : 0;
  auto layout = TextShaper::Instance().Layout(UsedFont(), text, px, wrap, lineSpacing, true);
  const TextLayout* shown = layout.get();
  TextLayout truncated;
  if (verticalOverflow == VerticalWrap::Truncate && layout->lineHeight > 0) {
    size_t fit = static_cast<size_t>(std::floor((r.height / k + 0.5f) / layout->lineHeight));
    fit = std::max<size_t>(fit, 1);  // one line always shows
    if (fit < layout->lines.size()) {
      truncated = *layout;
      truncated.lines.resize(fit);
      truncated.height = layout->lineHeight * static_cast<float>(fit);
      shown = &truncated;
    }
  }
  float h = shown->height * k;
  float ay = AnchorY(alignment);
  float top = r.y + r.height - (r.height - h) * ay;
  Affine2 layoutToLocal{k, 0, 0, -k, r.x, top};
  float boxWidth = r.width / k;
  Color c = drawColor();
  // Effects first, under the text.
  for (const auto& comp : gameObject()->components()) {
    auto* fx = comp->As<Shadow>();
    if (!fx || !fx->isActiveAndEnabled()) continue;
    Color ec = fx->effectColor;
    ec.a *= c.a;
    for (int i = 0; i < fx->copyCount(); ++i) {
      Vec2 o = fx->copyOffset(i);
      Affine2 m = toView * Affine2{1, 0, 0, 1, o.x, o.y} * layoutToLocal;
      DrawTextLayout(ctx, *shown, m, boxWidth, AnchorX(alignment), ec);
    }
  }
  DrawTextLayout(ctx, *shown, toView * layoutToLocal, boxWidth, AnchorX(alignment), c);
}

void Text::Reflect(Fields<Text>& f) {
  f("text", &Text::text)("font", &Text::font)("fontSize", &Text::fontSize)("alignment", &Text::alignment)(
      "horizontalOverflow", &Text::horizontalOverflow)("verticalOverflow", &Text::verticalOverflow)(
      "resizeTextForBestFit", &Text::resizeTextForBestFit)("resizeTextMinSize", &Text::resizeTextMinSize)(
      "resizeTextMaxSize", &Text::resizeTextMaxSize)("lineSpacing", &Text::lineSpacing);
}
GLASSFALL_COMPONENT(Text)

void Shadow::Reflect(Fields<Shadow>& f) {
  f("effectColor", &Shadow::effectColor)("effectDistance", &Shadow::effectDistance);
}
GLASSFALL_COMPONENT(Shadow)
GLASSFALL_COMPONENT(Outline)

}  // namespace engine
