// The offscreen backend draws sprites where the camera puts them; the letterbox
// maps window pixels to the reference view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec2;

// A w x h sprite of one colour, 100 pixels per unit.
std::shared_ptr<engine::Sprite> Solid(int w, int h, uint32_t argb) {
  auto r = engine::Raster::Create(w, h);
  r->Fill(0, 0, w, h, argb);
  return engine::Sprite::FromRaster(r);
}

bool NearPixel(uint32_t a, uint32_t b, int tol = 3) {
  for (int s = 0; s < 32; s += 8) {
    int x = static_cast<int>((a >> s) & 255), y = static_cast<int>((b >> s) & 255);
    if (std::abs(x - y) > tol) return false;
  }
  return true;
}

class RenderBackendTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 3.6f;  // 100 pixels per unit
    camera->backgroundColor = {0, 0, 1, 1};
    ASSERT_TRUE(backend.ok());
    engine::RenderWorld::Current().SetBackend(&backend);
  }
  engine::SpriteRenderer* Place(std::shared_ptr<engine::Sprite> s, Vec2 at, const std::string& layer = "Default") {
    auto* go = engine::GameObject::Create("sprite");
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(s);
    r->sortingLayerName = layer;
    return r;
  }
  engine::Camera* camera = nullptr;
  engine::OffscreenBackend backend;
};

TEST_F(RenderBackendTest, SpriteLandsWhereTheCameraPutsIt) {
  Place(Solid(100, 100, 0xFFFF0000), {1, 0});  // 1 unit right of centre: pixels 690..790
  RunFrames(1);
  auto px = backend.ReadPixels();
  ASSERT_TRUE(px);
  EXPECT_EQ(px->width(), 1280);
  EXPECT_EQ(px->height(), 720);
  EXPECT_TRUE(NearPixel(px->PixelAt(740, 360), 0xFFFF0000));
  EXPECT_TRUE(NearPixel(px->PixelAt(695, 315), 0xFFFF0000));
  EXPECT_TRUE(NearPixel(px->PixelAt(680, 360), 0xFF0000FF));  // background left of it
  EXPECT_TRUE(NearPixel(px->PixelAt(740, 420), 0xFF0000FF));  // and below it
}

TEST_F(RenderBackendTest, CameraPositionMovesTheView) {
  Place(Solid(100, 100, 0xFF00FF00), {0, 0});
  camera->transform()->localPosition = {2, 1, -10};  // the sprite moves 200 px left and 100 px down
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_TRUE(NearPixel(px->PixelAt(440, 460), 0xFF00FF00));
  EXPECT_TRUE(NearPixel(px->PixelAt(640, 360), 0xFF0000FF));
}

TEST_F(RenderBackendTest, LaterLayersCoverEarlierOnes) {
  Place(Solid(100, 100, 0xFFFF0000), {0, 0}, "Foreground");
  Place(Solid(200, 200, 0xFF00FF00), {0, 0}, "Gameplay");  // made later, drawn earlier
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_TRUE(NearPixel(px->PixelAt(640, 360), 0xFFFF0000));
  EXPECT_TRUE(NearPixel(px->PixelAt(560, 360), 0xFF00FF00));
}

TEST_F(RenderBackendTest, TintAndFlip) {
  auto r = engine::Raster::Create(100, 100);
  r->Fill(0, 0, 50, 100, 0xFFFFFFFF);  // left half white, right half transparent
  auto* sr = Place(engine::Sprite::FromRaster(r), {0, 0});
  sr->color = {1, 1, 0, 1};
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_TRUE(NearPixel(px->PixelAt(610, 360), 0xFFFFFF00));
  EXPECT_TRUE(NearPixel(px->PixelAt(670, 360), 0xFF0000FF));
  sr->flipX = true;
  RunFrames(1);
  px = backend.ReadPixels();
  EXPECT_TRUE(NearPixel(px->PixelAt(610, 360), 0xFF0000FF));
  EXPECT_TRUE(NearPixel(px->PixelAt(670, 360), 0xFFFFFF00));
}

TEST_F(RenderBackendTest, RotatedSpriteCoversItsRotatedArea) {
  auto* sr = Place(Solid(200, 20, 0xFFFF0000), {0, 0});  // a bar 2 x 0.2 units
  sr->transform()->localRotation = 90;                  // now upright
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_TRUE(NearPixel(px->PixelAt(640, 290), 0xFFFF0000));
  EXPECT_TRUE(NearPixel(px->PixelAt(720, 360), 0xFF0000FF));
}

TEST(LetterboxTest, MapsWindowPixelsToTheReferenceView) {
  struct Case {
    int w, h;
    float scale, ox, oy;
    Vec2 window, reference;
  };
  const Case cases[] = {
      {1280, 720, 1, 0, 0, {100, 50}, {100, 50}},
      {1920, 1080, 1.5f, 0, 0, {960, 540}, {640, 360}},
      {1280, 1024, 1, 0, 152, {0, 152}, {0, 0}},        // bars above and below
      {2000, 720, 1, 360, 0, {360 + 1280, 720}, {1280, 720}},  // bars left and right
      {640, 720, 0.5f, 0, 180, {320, 360}, {640, 360}},
  };
  for (const Case& c : cases) {
    auto l = engine::Letterbox::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(l.offsetX, c.ox) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(l.offsetY, c.oy) << c.w << "x" << c.h;
    Vec2 r = l.ToReference(c.window);
    EXPECT_NEAR(r.x, c.reference.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(r.y, c.reference.y, 1e-3) << c.w << "x" << c.h;
    Vec2 back = l.ToOutput(r);
    EXPECT_NEAR(back.x, c.window.x, 1e-3);
    EXPECT_NEAR(back.y, c.window.y, 1e-3);
  }
  auto bars = engine::Letterbox::Fit(1280, 1024);
  EXPECT_FALSE(bars.InsideView({640, 100}));  // on the top bar
  EXPECT_TRUE(bars.InsideView({640, 512}));
}


// Upright pictures take the filler's column-by-column path: texel for texel
// at their own size, every second texel at half size.
TEST_F(RenderBackendTest, UprightPicturesAreCopiedTexelForTexel) {
  auto pattern = engine::Raster::Create(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) pattern->SetPixel(x, y, 0xFF000000u | (static_cast<uint32_t>(x * 4) << 16) | (y * 5u));
  EXPECT_TRUE(pattern->opaque());
  // The centre at pixel (640, 360): the picture covers 608..671 x 336..383.
  Place(engine::Sprite::FromRaster(pattern), {0, 0});
  auto* half = Place(engine::Sprite::FromRaster(pattern), {-3, 0});  // centre at (340, 360)
  half->transform()->localScale = {0.5f, 0.5f, 1};
  RunFrames(1);
  auto px = backend.ReadPixels();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(px->PixelAt(608 + x, 336 + y), pattern->PixelAt(x, y)) << x << "," << y;
  EXPECT_EQ(px->PixelAt(607, 360), 0xFF0000FFu);
  EXPECT_EQ(px->PixelAt(672, 360), 0xFF0000FFu);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(px->PixelAt(324 + x, 348 + y), pattern->PixelAt(2 * x + 1, 2 * y + 1)) << x << "," << y;
}

TEST_F(RenderBackendTest, SeeThroughTexelsBlendOverWhatIsThere) {
  auto glass = engine::Raster::Create(10, 10);
  glass->Fill(0, 0, 10, 10, 0x80FF0000);  // half-transparent red
  EXPECT_FALSE(glass->opaque());
  Place(engine::Sprite::FromRaster(glass), {0, 0});
  RunFrames(1);
  // Half of 0xFF0000 over blue (0x0000FF): (255 * 128 + 0 * 127 + 127) / 255 = 128, and 127 of the blue.
  EXPECT_EQ(backend.ReadPixels()->PixelAt(640, 360), 0xFF80007Fu);
}

// Every alpha over the background, at the picture's own size (texels side
// by side) and at half size (every second texel): each channel
// (t * a + d * (255 - a) + 127) / 255, and nothing changes where a texel is clear.
TEST_F(RenderBackendTest, SeeThroughPicturesBlendEveryAlphaExactly) {
  auto ramp = engine::Raster::Create(256, 8);
  for (int y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 256; ++x) ramp->SetPixel(static_cast<int>(x), y, (x << 24) | ((255 - x) << 16) | (x * 7 % 256 << 8) | (y * 31));
  Place(engine::Sprite::FromRaster(ramp), {0, 0});  // covers 512..767 x 356..363
  auto* half = Place(engine::Sprite::FromRaster(ramp), {0, -2});  // centre at (640, 560)
  half->transform()->localScale = {0.5f, 0.5f, 1};
  RunFrames(1);
  auto px = backend.ReadPixels();
  auto blend = [](uint32_t t, uint32_t d) {
    uint32_t a = t >> 24, out = 0xFF000000u;
    for (int shift : {16, 8, 0})
      out |= ((((t >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a) + 127) / 255) << shift;
    return out;
  };
  const uint32_t blue = 0xFF0000FFu;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(px->PixelAt(512 + x, 356 + y), blend(ramp->PixelAt(x, y), blue)) << x << "," << y;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 128; ++x)
      ASSERT_EQ(px->PixelAt(576 + x, 558 + y), blend(ramp->PixelAt(2 * x + 1, 2 * y + 1), blue)) << x << "," << y;
}

// A tinted picture (a text's glyphs are white, its outline and shadow are
// tinted copies): each texel's channels tinted, (t * c + 127) / 255, then
// blended as above, for white and coloured texels and every alpha.
TEST_F(RenderBackendTest, TintedPicturesBlendEveryAlphaExactly) {
  auto ramp = engine::Raster::Create(256, 2);
  for (uint32_t x = 0; x < 256; ++x) {
    ramp->SetPixel(static_cast<int>(x), 0, (x << 24) | 0x00FFFFFFu);                       // white, as glyphs are
    ramp->SetPixel(static_cast<int>(x), 1, (x << 24) | (x << 16) | ((255 - x) << 8) | 40u);  // coloured
  }
  auto* r = Place(engine::Sprite::FromRaster(ramp), {0, 0});  // covers 512..767 x 359..360
  const uint32_t tint[4] = {200, 90, 17, 230};                  // r, g, b, a
  r->color = {tint[0] / 255.0f, tint[1] / 255.0f, tint[2] / 255.0f, tint[3] / 255.0f};
  RunFrames(1);
  auto px = backend.ReadPixels();
  auto expected = [&](uint32_t t, uint32_t d) {
    uint32_t a = ((t >> 24) * tint[3] + 127) / 255, out = 0xFF000000u;
    const int shifts[3] = {16, 8, 0};
    for (int k = 0; k < 3; ++k) {
      uint32_t c = (((t >> shifts[k]) & 255) * tint[k] + 127) / 255;
      out |= ((c * a + ((d >> shifts[k]) & 255) * (255 - a) + 127) / 255) << shifts[k];
    }
    return out;
  };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(px->PixelAt(512 + x, 359 + y), expected(ramp->PixelAt(x, y), 0xFF0000FFu)) << x << "," << y;
}

// A window is drawn by SDL's software renderer when nobody chose a renderer
// and the machine has no GPU; a GPU, or a renderer named, leaves SDL to choose.
TEST(RendererChoiceTest, SoftwareWithoutAGpuUnlessARendererIsNamed) {
  namespace fs = std::filesystem;
  fs::path devices = fs::path(::testing::TempDir()) / ("gf_dri_" + std::to_string(::getpid()));
  fs::create_directories(devices);
  EXPECT_TRUE(engine::PrefersSoftwareRenderer(nullptr, devices.string())) << "an empty device folder";
  EXPECT_TRUE(engine::PrefersSoftwareRenderer("", (devices / "missing").string())) << "no device folder at all";
  std::ofstream(devices / "by-path");  // not a GPU node
  EXPECT_TRUE(engine::PrefersSoftwareRenderer(nullptr, devices.string()));
  for (const char* node : {"renderD128", "card0"}) {
    std::ofstream(devices / node);
    EXPECT_FALSE(engine::PrefersSoftwareRenderer(nullptr, devices.string())) << node;
    fs::remove(devices / node);
  }
  EXPECT_FALSE(engine::PrefersSoftwareRenderer("opengl", devices.string())) << "a renderer named is kept";
  EXPECT_FALSE(engine::PrefersSoftwareRenderer("software", devices.string())) << "SDL picks it by name";
  fs::remove_all(devices);
}

TEST(RasterTest, OpaqueIsFoundAgainAfterThePixelsChange) {
  auto r = engine::Raster::Create(4, 4);
  EXPECT_FALSE(r->opaque());  // made transparent
  r->Fill(0, 0, 4, 4, 0xFF102030);
  EXPECT_TRUE(r->opaque());
  r->SetPixel(3, 3, 0x00000000);
  EXPECT_FALSE(r->opaque());
}

// A backend whose textures are copies of their own, as a GPU renderer's are:
// SDL draws everything from textures, nothing from the rasters' pixels.
class TextureKeepingBackend : public engine::OffscreenBackend {
 protected:
  SDL_Surface* DirectSurface() override { return nullptr; }
  bool ReleasesUploadedPixels() const override { return true; }
};

const char* kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
    R"(<rect x="20" y="20" width="60" height="60" fill="#ff0000"/></svg>)";

TEST_F(RenderBackendTest, UploadedPicturesLetGoOfTheirPixelsAndMakeThemAgainWhenRead) {
  TextureKeepingBackend keeping;
  engine::RenderWorld::Current().SetBackend(&keeping);
  auto vector = engine::Sprite::FromSvg(kSquareSvg);
  ASSERT_TRUE(vector);
  auto solid = Solid(40, 40, 0xFF00FF00);
  Place(vector, {0, 0});
  Place(solid, {-3, 0});  // centre at (340, 360)
  RunFrames(1);
  auto drawn = vector->texture();  // drawn at its own size: the same raster
  ASSERT_TRUE(drawn);
  EXPECT_FALSE(drawn->holdsPixels()) << "uploaded, and it can be made again";
  EXPECT_TRUE(solid->texture()->holdsPixels()) << "made by hand: nothing could make it again";
  RunFrames(1);
  auto frame = keeping.ReadPixels();
  EXPECT_TRUE(NearPixel(frame->PixelAt(640, 360), 0xFFFF0000)) << "drawn from the texture";
  EXPECT_TRUE(NearPixel(frame->PixelAt(340, 360), 0xFF00FF00));
  EXPECT_FALSE(drawn->holdsPixels()) << "a kept texture needs no pixels";

  // A reader of the pixels (a hit test, fracture, an offscreen screenshot) gets the same ones back.
  auto fresh = engine::Sprite::FromSvg(kSquareSvg)->texture();
  ASSERT_TRUE(drawn->surface());
  ASSERT_EQ(drawn->width(), fresh->width());
  for (int y = 0; y < fresh->height(); ++y)
    for (int x = 0; x < fresh->width(); ++x) ASSERT_EQ(drawn->PixelAt(x, y), fresh->PixelAt(x, y)) << x << "," << y;
  drawn->ReleasePixels();
  auto shot = engine::DrawSceneOffscreen();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(NearPixel(shot->PixelAt(640, 360), 0xFFFF0000)) << "the offscreen drawing made them again";
  engine::RenderWorld::Current().SetBackend(&backend);
}

// A picture of opaque pixels over the whole view hides what was drawn before
// it: that is not drawn at all (it never even becomes a texture). A see-through
// one, or one that leaves an edge of the view, hides nothing.
TEST_F(RenderBackendTest, WhatAnOpaquePictureOverTheWholeViewHidesIsNotDrawn) {
  TextureKeepingBackend keeping;
  engine::RenderWorld::Current().SetBackend(&keeping);
  Place(Solid(100, 100, 0xFFFF0000), {0, 0}, "Gameplay");
  auto* cover = Place(Solid(1280, 720, 0xFF00FF00), {0, 0}, "Foreground");
  RunFrames(1);
  EXPECT_EQ(keeping.cachedTextureCount(), 1u) << "the red square under the cover was drawn";
  EXPECT_TRUE(NearPixel(keeping.ReadPixels()->PixelAt(640, 360), 0xFF00FF00));
  cover->transform()->localPosition = {0.05f, 0, 0};  // 5 pixels right: the view's left edge shows
  RunFrames(1);
  EXPECT_EQ(keeping.cachedTextureCount(), 2u);
  EXPECT_TRUE(NearPixel(keeping.ReadPixels()->PixelAt(2, 360), 0xFF0000FF)) << "the background at the edge";
  cover->transform()->localPosition = {0, 0, 0};
  cover->color = {1, 1, 1, 0.5f};  // see-through
  RunFrames(1);
  auto px = keeping.ReadPixels();
  EXPECT_NE(px->PixelAt(640, 360), 0xFF00FF00u) << "the red square shows through";
  engine::RenderWorld::Current().SetBackend(&backend);
}

TEST(RasterTest, OnlyPixelsThatCanBeMadeAgainAreReleased) {
  int made = 0;
  auto r = engine::Raster::Create(4, 4);
  r->Fill(0, 0, 4, 4, 0xFF102030);
  r->SetRemake([&made] {
    ++made;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF102030);
    return s;
  });
  r->ReleasePixels();
  EXPECT_FALSE(r->holdsPixels());
  EXPECT_TRUE(r->opaque()) << "known without the pixels";
  EXPECT_EQ(made, 0);
  EXPECT_EQ(r->PixelAt(1, 1), 0xFF102030u);
  EXPECT_EQ(made, 1);
  r->SetPixel(0, 0, 0xFFFFFFFF);  // changed: these pixels cannot be made again
  r->ReleasePixels();
  EXPECT_TRUE(r->holdsPixels());
  EXPECT_EQ(r->PixelAt(0, 0), 0xFFFFFFFFu);

  // A remake that gives other pixels (another size) gives none rather than wrong ones.
  auto odd = engine::Raster::Create(4, 4);
  odd->SetRemake([] { return SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888); });
  odd->ReleasePixels();
  EXPECT_EQ(odd->surface(), nullptr);
  EXPECT_EQ(odd->PixelAt(0, 0), 0u);
}

// A quad of one see-through colour (a page's shade) over the clear colour:
// each channel c * a / 255 + d * (255 - a) / 255, rounded down, for every alpha.
TEST(OffscreenShadeTest, FlatColourBlendsExactlyOverWhatIsThere) {
  engine::OffscreenBackend backend;
  ASSERT_TRUE(backend.ok());
  const uint32_t unders[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF2A7FD3u, 0xFF01FE80u};
  const uint32_t shades[] = {0x00000000u, 0xFFFFFFFFu, 0x80000000u, 0x01FFFFFFu, 0xC8123456u, 0x7FFF00FFu};
  auto channel = [](uint32_t argb, int shift) { return (argb >> shift) & 255u; };
  for (uint32_t under : unders) {
    for (uint32_t shade : shades) {
      engine::DrawList list;
      list.clearColor = {channel(under, 16) / 255.0f, channel(under, 8) / 255.0f, channel(under, 0) / 255.0f, 1};
      engine::Color c{channel(shade, 16) / 255.0f, channel(shade, 8) / 255.0f, channel(shade, 0) / 255.0f,
                      channel(shade, 24) / 255.0f};
      const Vec2 corners[4] = {{100, 100}, {303, 100}, {303, 200}, {100, 200}};  // rows of 203: a tail of 3
      list.AddQuad(nullptr, corners, {0, 0}, {1, 1}, c, -1);
      backend.Render(list);
      auto frame = backend.ReadPixels();
      uint32_t a = channel(shade, 24);
      for (int x : {100, 150, 302}) {
        uint32_t got = frame->PixelAt(x, 150);
        for (int shift : {16, 8, 0}) {
          uint32_t want = channel(shade, shift) * a / 255 + channel(under, shift) * (255 - a) / 255;
          EXPECT_EQ(channel(got, shift), want) << std::hex << "shade " << shade << " over " << under << " channel "
                                                << std::dec << shift << " at x " << x;
        }
      }
      EXPECT_EQ(frame->PixelAt(303, 150), 0xFF000000u | (under & 0xFFFFFFu)) << "nothing past its edge";
    }
  }
}

}  // namespace
