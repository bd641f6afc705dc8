// The offscreen backend draws sprites where the camera puts them; the letterbox
// maps window pixels to the reference view.
#include <gtest/gtest.h>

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

}  // namespace
