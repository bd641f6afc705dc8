// Sprites from content (SVG and PNG), rasterised per drawn size and cached;
// fragment polygons drawn with a part of a sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/render/Camera.h"
#include "engine/render/PolygonRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

const char* kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="20" viewBox="0 0 50 20"><rect x="0" y="0" width="50" height="20" fill="#ff0000"/></svg>)";

class SpriteTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("glassfall-sprite-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Sprites");
    std::ofstream(dir / "Sprites" / "square.svg") << kSquareSvg;
    std::ofstream(dir / "Sprites" / "pivoted.svg") << kSquareSvg;
    std::ofstream(dir / "Sprites" / "pivoted.sprite.json") << R"({"pixelsPerUnit": 50, "pivot": [0, 0], "border": [5, 5, 5, 5]})";
    std::ofstream(dir / "Sprites" / "broken.svg") << kSquareSvg;
    std::ofstream(dir / "Sprites" / "broken.sprite.json") << R"({"pivot": [0.5]})";
    auto png = engine::Raster::Create(8, 4);
    png->Fill(0, 0, 8, 4, 0xFF00FF00);
    ASSERT_TRUE(png->SavePng((dir / "Sprites" / "bitmap.png").string()));
    oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(dir.string());
  }
  void TearDown() override {
    engine::Resources::SetRoot(oldRoot);
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string oldRoot;
};

TEST_F(SpriteTest, LoadsSvgAndPngWithDefaults) {
  auto svg = engine::Resources::Load<engine::Sprite>("Sprites/square");
  ASSERT_TRUE(svg);
  EXPECT_TRUE(svg->isVector());
  EXPECT_EQ(svg->pixelSize(), (engine::Vec2{50, 20}));
  EXPECT_EQ(svg->pixelsPerUnit, 100);
  EXPECT_EQ(svg->pivot, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(svg->worldSize(), (engine::Vec2{0.5f, 0.2f}));
  EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Sprites/square"), svg);  // loaded once
  auto png = engine::Resources::Load<engine::Sprite>("Sprites/bitmap");
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->isVector());
  EXPECT_EQ(png->texture()->ColorAt(3, 2), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Sprites/none"), nullptr);  // no asset: none, no error
}

TEST_F(SpriteTest, SidecarSetsPivotUnitsAndBorderAndBadOnesAreErrors) {
  auto s = engine::Resources::Load<engine::Sprite>("Sprites/pivoted");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pixelsPerUnit, 50);
  EXPECT_EQ(s->pivot, (engine::Vec2{0, 0}));
  EXPECT_EQ(s->border.left, 5);
  try {
    engine::Resources::Load<engine::Sprite>("Sprites/broken");
    FAIL() << "a bad .sprite.json must be reported";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.sprite.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("pivot"), std::string::npos) << e.what();
  }
}

TEST_F(SpriteTest, VectorPicturesAreRasterisedOncePerSizeStep) {
  auto s = engine::Resources::Load<engine::Sprite>("Sprites/square");
  EXPECT_EQ(s->cachedRasterCount(), 0u);  // nothing rasterised until something draws it
  EXPECT_GT(s->width(), 0);                // its declared size is known all the same
  auto big = s->RasterFor(200, 80);
  ASSERT_TRUE(big);
  EXPECT_GE(big->width(), 200);
  EXPECT_LE(big->width(), 240);  // within one step (2^(1/4)) of what was asked
  EXPECT_EQ(s->cachedRasterCount(), 1u);
  EXPECT_EQ(s->RasterFor(198, 79), big);  // the same step: the same pixels
  EXPECT_EQ(s->cachedRasterCount(), 1u);
  ASSERT_TRUE(s->texture());  // its own size, on demand
  EXPECT_EQ(s->texture()->width(), static_cast<int>(s->width()));
  EXPECT_EQ(s->cachedRasterCount(), 2u);
  EXPECT_EQ(big->ColorAt(big->width() / 2, big->height() / 2), (engine::Color{1, 0, 0, 1}));
  for (int w = 60; w < 3000; w = w * 3 / 2) s->RasterFor(w, w);
  EXPECT_LE(s->cachedRasterCount(), 6u);  // a bounded cache while sizes animate
  auto png = engine::Resources::Load<engine::Sprite>("Sprites/bitmap");
  EXPECT_EQ(png->RasterFor(400, 400), png->texture());  // bitmaps are drawn from their own pixels
}

TEST_F(SpriteTest, SpriteIsDrawnAtItsPivot) {
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->orthographicSize = 3.6f;
  cam->backgroundColor = {0, 0, 0, 1};
  engine::OffscreenBackend backend;
  engine::RenderWorld::Current().SetBackend(&backend);
  auto* r = engine::GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
  r->sprite = engine::Resources::Load<engine::Sprite>("Sprites/pivoted");  // 1 x 0.4 units, pivot bottom left
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_EQ(px->PixelAt(690, 340) & 0xFFFFFF, 0xFF0000u);  // right of and above the centre
  EXPECT_EQ(px->PixelAt(630, 340) & 0xFFFFFF, 0u);
  EXPECT_EQ(px->PixelAt(690, 370) & 0xFFFFFF, 0u);
}

TEST_F(SpriteTest, PolygonShowsItsPartOfTheSprite) {
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->orthographicSize = 3.6f;
  cam->backgroundColor = {0, 0, 0, 1};
  engine::OffscreenBackend backend;
  engine::RenderWorld::Current().SetBackend(&backend);
  // A 100 x 100 picture: left half blue, right half yellow.
  auto pixels = engine::Raster::Create(100, 100);
  pixels->Fill(0, 0, 50, 100, 0xFF0000FF);
  pixels->Fill(50, 0, 50, 100, 0xFFFFFF00);
  auto sprite = engine::Sprite::FromRaster(pixels);
  auto* go = engine::GameObject::Create("Fragment");
  go->transform()->localPosition = {-2, 0, 0};
  auto* poly = go->AddComponent<engine::PolygonRenderer>();
  poly->sprite = sprite;
  // The right half of the picture on a triangle and square of its own.
  poly->points = {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
  poly->uvs = {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
  auto* go2 = engine::GameObject::Create("Derived");
  go2->transform()->localPosition = {2, 0, 0};
  auto* poly2 = go2->AddComponent<engine::PolygonRenderer>();
  poly2->sprite = sprite;
  poly2->points = {{-0.5f, -0.5f}, {0, -0.5f}, {0, 0.5f}};  // no uvs: taken from where the points lie (left half)
  RunFrames(1);
  auto px = backend.ReadPixels();
  EXPECT_EQ(px->PixelAt(465, 360) & 0xFFFFFF, 0xFFFF00u);   // inside the first fragment: yellow
  EXPECT_EQ(px->PixelAt(430, 360) & 0xFFFFFF, 0u);          // left of it: nothing
  EXPECT_EQ(px->PixelAt(805, 390) & 0xFFFFFF, 0x0000FFu);   // inside the triangle: blue
  EXPECT_EQ(px->PixelAt(800, 330) & 0xFFFFFF, 0u);          // beyond its slanted side
  EXPECT_EQ(engine::PolygonRenderer::UvOf(*sprite, {0.25f, 0.5f}), (engine::Vec2{0.75f, 1.0f}));
}


// A picture drawn as large as a backdrop is rasterised at exactly the size it
// is drawn; while that size changes (a zoom) it takes the steps, and once the
// size holds again it is rasterised at that size.
TEST(SpriteSizeTest, LargePicturesAreRasterisedAtTheSizeTheyAreDrawn) {
  auto s = engine::Sprite::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                                   R"(<rect width="200" height="100" fill="#2a6"/></svg>)");
  ASSERT_TRUE(s);
  auto backdrop = s->RasterFor(1440, 720);
  EXPECT_EQ(backdrop->width(), 1440);
  EXPECT_EQ(backdrop->height(), 720);
  EXPECT_TRUE(backdrop->opaque());
  EXPECT_EQ(s->RasterFor(1440, 720), backdrop);
  auto zooming = s->RasterFor(1500, 750);
  EXPECT_EQ(zooming->width(), 1600);  // the step above (200 x 2^3)
  auto settled = s->RasterFor(1500, 750);
  EXPECT_EQ(settled->width(), 1500);
  EXPECT_EQ(settled->height(), 750);
  EXPECT_EQ(s->RasterFor(300, 150)->width(), 336);  // small ones keep to the steps (200 x 2^(3/4))
}

}  // namespace
