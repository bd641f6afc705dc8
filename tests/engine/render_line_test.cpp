// Lines: width, colour gradient, a tiled texture and the offset that scrolls it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// 20 x 4 pixels: the left half red, the right half green.
std::shared_ptr<engine::Sprite> HalfAndHalf() {
  auto r = engine::Raster::Create(20, 4);
  r->Fill(0, 0, 10, 4, 0xFFFF0000);
  r->Fill(10, 0, 10, 4, 0xFF00FF00);
  return engine::Sprite::FromRaster(r);
}

bool IsRed(uint32_t p) { return ((p >> 16) & 255) > 200 && ((p >> 8) & 255) < 60; }
bool IsGreen(uint32_t p) { return ((p >> 8) & 255) > 200 && ((p >> 16) & 255) < 60; }

class LineTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->orthographicSize = 3.6f;  // 100 px per unit, the view's centre at (0, 0)
    cam->backgroundColor = {0, 0, 0, 1};
    line = engine::GameObject::Create("line")->AddComponent<engine::LineRenderer>();
    line->points = {Vec3{-2, 0, 0}, Vec3{2, 0, 0}};  // pixels 440 .. 840 on row 360
    line->startWidth = line->endWidth = 0.4f;
  }
  std::shared_ptr<engine::Raster> Frame() {
    engine::RenderWorld::Current().SetBackend(&backend);
    RunFrames(1);
    return backend.ReadPixels();
  }
  engine::LineRenderer* line = nullptr;
  engine::OffscreenBackend backend;
};

TEST_F(LineTest, WidthAndGradient) {
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 1};
  line->startWidth = 0.2f;
  line->endWidth = 1.0f;
  auto px = Frame();
  uint32_t left = px->PixelAt(445, 360), right = px->PixelAt(835, 360);
  EXPECT_GT((left >> 16) & 255, 200u);  // red at the start
  EXPECT_GT(right & 255, 200u);         // blue at the end
  EXPECT_EQ(px->PixelAt(445, 380) & 0xFFFFFF, 0u);  // 0.2 units wide at the start: row 380 is outside
  EXPECT_NE(px->PixelAt(835, 400) & 0xFFFFFF, 0u);  // about 1 unit wide at the end: row 400 is inside
}

TEST_F(LineTest, TiledTextureRepeatsAlongTheLine) {
  line->textureMode = engine::LineTextureMode::Tile;
  line->texture = HalfAndHalf();  // one repeat per world unit: red 0..0.5, green 0.5..1
  auto px = Frame();
  for (int unit = 0; unit < 4; ++unit) {
    int x0 = 440 + unit * 100;
    EXPECT_TRUE(IsRed(px->PixelAt(x0 + 25, 360))) << "repeat " << unit;
    EXPECT_TRUE(IsGreen(px->PixelAt(x0 + 75, 360))) << "repeat " << unit;
  }
}

TEST_F(LineTest, TextureOffsetScrollsThePicture) {
  line->textureMode = engine::LineTextureMode::Tile;
  line->texture = HalfAndHalf();
  engine::Material* mat = line->material();
  ASSERT_NE(mat, nullptr);
  mat->SetTextureOffset("_MainTex", {0.5f, 0});  // half a repeat: the colours swap
  auto px = Frame();
  EXPECT_TRUE(IsGreen(px->PixelAt(465, 360)));
  EXPECT_TRUE(IsRed(px->PixelAt(515, 360)));
  mat->SetTextureOffset("_MainTex", {-0.25f, 0});  // a quarter back
  px = Frame();
  EXPECT_TRUE(IsGreen(px->PixelAt(450, 360)));   // u = -0.15 -> 0.85
  EXPECT_TRUE(IsRed(px->PixelAt(500, 360)));     // u = 0.35
  EXPECT_TRUE(IsGreen(px->PixelAt(560, 360)));   // u = 0.95
}

TEST_F(LineTest, MeshUvsFollowTheOffsetAndCutAtEveryRepeat) {
  line->textureMode = engine::LineTextureMode::Tile;
  line->texture = HalfAndHalf();
  line->material()->mainTextureScale = {2, 1};  // two repeats per unit: 8 along the line
  line->material()->mainTextureOffset = {0.25f, 0};
  std::vector<engine::DrawVertex> v;
  std::vector<int> idx;
  line->BuildMesh(engine::RenderWorld::ViewOf(engine::Camera::main()), v, idx);
  ASSERT_EQ(v.size() % 4, 0u);
  EXPECT_EQ(v.size() / 4, 9u);  // u runs 0.25 .. 8.25: cut at 1..8
  EXPECT_NEAR(v[0].u, 0.25f, 1e-5);
  for (size_t q = 0; q < v.size(); q += 4) {
    EXPECT_GE(v[q].u, 0.0f);
    EXPECT_LE(v[q + 1].u, 1.0f);
    EXPECT_LT(v[q].u, v[q + 1].u);
  }
  EXPECT_NEAR(v[v.size() - 3].u, 0.25f, 1e-4);  // the last piece ends a quarter into a repeat
}

TEST_F(LineTest, LocalSpaceFollowsTheTransformAndMaterialsAreOwnCopies) {
  auto shared = std::make_shared<engine::Material>();
  shared->mainTexture = HalfAndHalf();
  line->sharedMaterial = shared;
  auto* other = engine::GameObject::Create("other")->AddComponent<engine::LineRenderer>();
  other->sharedMaterial = shared;
  line->material()->mainTextureOffset = {0.5f, 0};
  EXPECT_EQ(shared->mainTextureOffset.x, 0);  // the shared one is untouched
  EXPECT_EQ(other->activeMaterial()->mainTextureOffset.x, 0);

  line->useWorldSpace = false;
  line->transform()->localPosition = {0, 2, 0};  // up 200 px
  auto px = Frame();
  EXPECT_NE(px->PixelAt(640, 160) & 0xFFFFFF, 0u);
  EXPECT_EQ(px->PixelAt(640, 360) & 0xFFFFFF, 0u);
}

TEST(MaterialAssetTest, BadFilesAreReported) {
  EXPECT_THROW(engine::Material::FromJson(R"({"scale": [1]})", "Materials/m.json"), engine::ContentError);
  EXPECT_THROW(engine::Material::FromJson(R"({"tint": [1, 1, 1]})", "Materials/m.json"), engine::ContentError);
  auto m = engine::Material::FromJson(R"({"scale": [3, 1], "offset": [0.5, 0]})", "Materials/m.json");
  EXPECT_EQ(m->mainTextureScale.x, 3);
  EXPECT_EQ(m->GetTextureOffset("_MainTex").x, 0.5f);
}

}  // namespace
