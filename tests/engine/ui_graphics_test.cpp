// How UI elements draw: images (simple, sliced, filled, native size), text
// alignment and best fit, group alpha, clipping masks and particles on a page.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/TextShaper.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_support.h"

namespace {

using engine::Vec2;

// Draws UI elements into an offscreen raster and checks single pixels of it. Each test builds
// elements on the fixture's canvas, calls Frame() to run one frame and read the picture back, then
// compares pixels a few steps inside and outside the edge where the drawing should stop. A raster
// shows the frame it was read from, so a changed property needs a new Frame() before the next
// check. Pixel coordinates run from the top left with y growing downwards, as do the positions
// given to the element helpers.
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }
// The top byte is ignored, so opaque black counts as unlit. Tests that expect "not lit" therefore
// rely on a black background.
bool Lit(uint32_t p) { return (p & 0xFFFFFF) != 0; }

class UiGraphicsTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    // The render world is given the address of a fixture member, so the backend lives as long as
    // the frames a test runs.
    engine::RenderWorld::Current().SetBackend(&backend);
  }
  std::shared_ptr<engine::Raster> Frame() {
    RunFrames(1);
    return backend.ReadPixels();
  }
  engine::Canvas* canvas = nullptr;
  engine::OffscreenBackend backend;
};

TEST_F(UiGraphicsTest, ImageFillsItsRectAndSetNativeSize) {
  auto* img = MakeImage("Panel", canvas->transform(), 640, 360, 200, 100);
  img->color = {1, 0, 0, 1};
  auto px = Frame();
  // The panel spans x 540..740 and y 310..410: this point is 5 px inside its left and top edges,
  // and the next is 5 px left of it.
  EXPECT_EQ(px->PixelAt(545, 315) & 0xFFFFFF, 0xFF0000u);
  EXPECT_FALSE(Lit(px->PixelAt(535, 315)));
  auto pic = engine::Raster::Create(40, 30);
  pic->Fill(0, 0, 40, 30, 0xFFFFFFFF);
  img->sprite = engine::Sprite::FromRaster(pic);
  img->SetNativeSize();
  EXPECT_EQ(engine::RectTransform::Of(img->gameObject())->size(), (Vec2{40, 30}));
  px = Frame();
  // The centre stays at (640, 360), so 40 x 30 spans x 620..660 and y 345..375. The second point
  // would still be lit at the old width of 200.
  EXPECT_TRUE(Lit(px->PixelAt(655, 370)));
  EXPECT_FALSE(Lit(px->PixelAt(665, 360)));
}

TEST_F(UiGraphicsTest, FilledImagesShowTheirFraction) {
  auto pic = engine::Raster::Create(100, 100);
  pic->Fill(0, 0, 100, 100, 0xFFFFFFFF);
  auto* img = MakeImage("Bar", canvas->transform(), 640, 360, 400, 40);
  img->sprite = engine::Sprite::FromRaster(pic);
  img->type = engine::Image::Type::Filled;
  img->fillAmount = 0.25f;  // from the left: 440 .. 540
  auto px = Frame();
  EXPECT_TRUE(Lit(px->PixelAt(530, 360)));
  EXPECT_FALSE(Lit(px->PixelAt(550, 360)));
  img->fillOrigin = 1;  // from the right: 740 .. 840
  px = Frame();
  EXPECT_TRUE(Lit(px->PixelAt(750, 360)));
  EXPECT_FALSE(Lit(px->PixelAt(730, 360)));
  auto* round = MakeImage("Clock", canvas->transform(), 200, 200, 100, 100);
  round->sprite = img->sprite;
  round->type = engine::Image::Type::Filled;
  round->fillMethod = engine::Image::FillMethod::Radial360;
  round->fillAmount = 0.25f;  // a quarter clockwise from the top: the upper right
  px = Frame();
  // The clock spans 150..250 both ways around (200, 200). The three points lie in the upper right,
  // upper left and lower right quarters, so a wrong start angle or direction lights one of the
  // dark ones.
  EXPECT_TRUE(Lit(px->PixelAt(230, 170)));
  EXPECT_FALSE(Lit(px->PixelAt(170, 170)));
  EXPECT_FALSE(Lit(px->PixelAt(230, 230)));
}

TEST_F(UiGraphicsTest, SlicedImageKeepsItsBorder) {
  // A 30 x 30 picture: a 10 px red frame around white; border 10 on every side.
  auto pic = engine::Raster::Create(30, 30);
  pic->Fill(0, 0, 30, 30, 0xFFFF0000);
  // Painted after the red fill, since it overwrites the middle third (10..19 both ways) and leaves
  // the frame.
  pic->Fill(10, 10, 10, 10, 0xFFFFFFFF);
  auto sprite = engine::Sprite::FromRaster(pic);
  sprite->border = {10, 10, 10, 10};
  auto* img = MakeImage("Panel", canvas->transform(), 640, 360, 300, 200);  // 490..790, 260..460
  img->sprite = sprite;
  img->type = engine::Image::Type::Sliced;
  auto px = Frame();
  EXPECT_EQ(px->PixelAt(495, 360) & 0xFFFFFF, 0xFF0000u);  // the frame stays 10 px wide
  // This point is 15 px from the left edge. A plain stretch would widen the frame tenfold to 100
  // px and leave it red, so it tells sliced from simple drawing.
  EXPECT_EQ(px->PixelAt(505, 360) & 0xFFFFFF, 0xFFFFFFu);  // the middle stretches
  EXPECT_EQ(px->PixelAt(640, 455) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px->PixelAt(640, 445) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(UiGraphicsTest, TextIsAlignedInItsBoxAndBestFitShrinksIt) {
  auto* t = MakeElement("Label", canvas->transform(), 640, 360, 600, 200)->AddComponent<engine::Text>();
  t->text = "WWW";
  t->fontSize = 40;
  t->alignment = engine::TextAnchor::UpperLeft;  // box 340..940 x 260..460
  // Draws a new frame and counts lit pixels inside and outside the given half-open range. The scan
  // goes 10 px beyond the text box on each side, so glyphs that spill over its edge are counted as
  // outside.
  auto inBox = [&](int x0, int x1, int y0, int y1) {
    auto px = Frame();
    int inside = 0, outside = 0;
    for (int y = 250; y < 470; ++y)
      for (int x = 330; x < 950; ++x) {
        if (!Lit(px->PixelAt(x, y))) continue;
        (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside)++;
      }
    return std::make_pair(inside, outside);
  };
  auto [in1, out1] = inBox(340, 540, 260, 320);
  EXPECT_GT(in1, 300);
  EXPECT_EQ(out1, 0);
  t->alignment = engine::TextAnchor::LowerRight;
  // The same 200 x 60 region as before, moved to the opposite corner of the box.
  auto [in2, out2] = inBox(740, 940, 400, 460);
  EXPECT_GT(in2, 300);
  EXPECT_EQ(out2, 0);
  t->text = "A long caption that cannot fit at forty pixels in this box";
  // Without wrapping the caption stays on one line, so its width is what forces the smaller size.
  t->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 8;
  t->resizeTextMaxSize = 40;
  // No frame is run between the changes and these reads, so the fitted size must be right on
  // demand and not only after a layout pass.
  int size = t->EffectiveFontSize();
  EXPECT_LT(size, 40);
  EXPECT_GE(size, 8);
  EXPECT_LE(t->preferredWidth(), 600.5f);
  // The fit follows what it depends on: a wider box, a shorter text, the size range.
  auto* rt = engine::RectTransform::Of(t->gameObject());
  rt->sizeDelta.x *= 1.5f;
  int wider = t->EffectiveFontSize();
  EXPECT_GT(wider, size);
  rt->sizeDelta.x /= 1.5f;
  EXPECT_EQ(t->EffectiveFontSize(), size);
  t->text = "Short";
  // A short text would fit at more than 40, so the upper limit decides, and lowering that limit to
  // 30 lowers the result with it.
  EXPECT_EQ(t->EffectiveFontSize(), 40);
  t->resizeTextMaxSize = 30;
  EXPECT_EQ(t->EffectiveFontSize(), 30);
  t->text = "A long caption that cannot fit at forty pixels in this box";
  t->resizeTextMaxSize = 40;
  EXPECT_EQ(t->EffectiveFontSize(), size);
  t->resizeTextForBestFit = false;
  // With best fit off the width is measured at fontSize 40. Being over 600 proves that the caption
  // did need shrinking.
  EXPECT_GT(t->preferredWidth(), 600);
}

// Best fit gives the largest size in its range at which the text fits its
// box (every larger size checked), for short and long, Latin, CJK and Arabic
// texts, wrapped or not, in boxes wide, narrow and low.
TEST_F(UiGraphicsTest, BestFitIsTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    float w, h;
    int lo, hi;
    bool wrap;
  };
  const Case cases[] = {
      {"Play", 300, 110, 10, 120, false},        {"Settings", 190, 60, 8, 60, false},
      {"0", 140, 50, 10, 48, false},             {"Glassfall", 520, 180, 20, 160, false},
      {"设置", 180, 60, 8, 60, false},             {"الإعدادات", 180, 60, 8, 60, false},
      {"A long caption that cannot fit at forty pixels in this box", 600, 200, 8, 40, false},
      {"A long caption that wraps onto a few lines in a narrow box", 220, 200, 8, 60, true},
      {"Wide", 900, 30, 6, 100, false},          {"WWWWWWWWWWWWWWWWWWWWWW", 120, 300, 4, 90, false},
      {"Mixed 混合 كلمات text", 260, 70, 8, 70, false}};
  // One Text serves all cases, so a fit wrongly kept from the previous case would show up in the
  // next.
  auto* t = MakeElement("Label", canvas->transform(), 640, 360, 100, 100)->AddComponent<engine::Text>();
  auto* rt = engine::RectTransform::Of(t->gameObject());
  t->resizeTextForBestFit = true;
  for (const Case& c : cases) {
    t->text = c.text;
    rt->sizeDelta = {c.w, c.h};
    t->resizeTextMinSize = c.lo;
    t->resizeTextMaxSize = c.hi;
    t->horizontalOverflow = c.wrap ? engine::Text::HorizontalWrap::Wrap : engine::Text::HorizontalWrap::Overflow;
    // Measures the text directly through the shaper, apart from the best fit under test. A wrap
    // width of 0 is passed for unwrapped cases, and half a pixel of rounding is allowed both ways.
    auto fits = [&](int size) {
      auto l = engine::TextShaper::Instance().Layout(*engine::Font::Default(), c.text, size, c.wrap ? c.w : 0,
                                                     t->lineSpacing, false);
      return l->width <= c.w + 0.5f && l->height <= c.h + 0.5f;
    };
    int size = t->EffectiveFontSize();
    ASSERT_GE(size, c.lo) << c.text;
    ASSERT_LE(size, c.hi) << c.text;
    // A result equal to the lower limit need not fit, because best fit may not go below it.
    if (size > c.lo) {
      EXPECT_TRUE(fits(size)) << c.text << " at " << size;
    }
    for (int larger = size + 1; larger <= c.hi; ++larger)
      EXPECT_FALSE(fits(larger)) << c.text << ": " << larger << " fits too, best fit gave " << size;
  }
}

TEST_F(UiGraphicsTest, GroupAlphaFadesAndMasksClip) {
  auto* panel = MakeImage("Panel", canvas->transform(), 640, 360, 200, 200);
  panel->color = {1, 1, 1, 1};
  auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
  group->alpha = 0.5f;
  auto px = Frame();
  EXPECT_NEAR(Channel(px->PixelAt(640, 360), 0), 128, 3);  // white at half over black
  // Back to full alpha, or the exact colour check below would see a faded green.
  group->alpha = 1;
  // The position counts from the panel's top left (540, 260), so the centre is (640, 360) and the
  // bar spans x 440..840, 100 px past the panel on both sides.
  auto* inner = MakeImage("Inner", panel->transform(), 100, 100, 400, 40);  // wider than the panel
  inner->color = {0, 1, 0, 1};
  panel->gameObject()->AddComponent<engine::RectMask2D>();
  int clicks = 0;
  inner->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  px = Frame();
  EXPECT_EQ(px->PixelAt(700, 360) & 0xFFFFFF, 0x00FF00u);
  EXPECT_FALSE(Lit(px->PixelAt(760, 360)));  // cut at the panel's edge (740)
  Click({760, 360});
  EXPECT_EQ(clicks, 0);  // presses are clipped too
  Click({700, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiGraphicsTest, ParticlesPlayOnAPageInCanvasPixels) {
  // The page covers the whole 1280 x 720 screen, so positions inside it equal screen positions.
  auto* page = MakeElement("TY_WinPanel", canvas->transform(), 640, 360, 1280, 720);
  auto* star = MakeImage("Star0", page->transform(), 300, 200, 80, 80);
  star->color = {0, 0, 1, 1};
  auto* fx = MakeElement("Ps0", page->transform(), 900, 200, 10, 10)->AddComponent<engine::ParticleSystem>();
  fx->playOnAwake = false;
  fx->Clear();
  fx->burstCount = 30;
  // Equal ends give every particle the same value. With no speed and a 5 second life, the burst is
  // still at the emitter when the frame is read.
  fx->startSpeed = {0, 0};
  fx->startSize = {20, 20};  // canvas pixels
  fx->startLifetime = {5, 5};
  fx->startColor = fx->endColor = {1, 0, 0, 1};
  fx->Play();
  auto px = Frame();
  EXPECT_EQ(px->PixelAt(900, 200) & 0xFFFFFF, 0xFF0000u);  // at the emitter's place on the page
  EXPECT_EQ(px->PixelAt(300, 200) & 0xFFFFFF, 0x0000FFu);
  // Particles of 20 px reach only y 210 here, so 40 px below the emitter must stay dark.
  EXPECT_FALSE(Lit(px->PixelAt(900, 240)));
  EXPECT_TRUE(engine::RenderWorld::Current().SortedRenderers().empty());  // not drawn by the camera
}

}  // namespace
