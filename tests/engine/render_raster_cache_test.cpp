// Rasters kept across runs: read back when the picture and the size are the
// same, rasterised anew when the picture changed, a file is damaged or the
// cache is off; the folder stays under its size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Raster.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Sprite.h"
#include "tests/support/TempDir.h"

namespace raster_cache_test {

namespace fs = std::filesystem;
using engine::RasterCache;

std::string Svg(const char* fill) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)") +
         R"(<rect x="10" y="10" width="180" height="80" fill=")" + fill + R"("/></svg>)";
}

size_t Entries(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) n += e.path().extension() == ".raster";
  return n;
}

class RasterCacheTest : public testing::Test {
 protected:
  void SetUp() override { RasterCache::SetFolder(dir.path()); }
  void TearDown() override { RasterCache::SetFolder(""); }
  testsupport::TempDir dir;
};

TEST_F(RasterCacheTest, APictureRasterisedOnceIsReadBackWithTheSamePixels) {
  auto first = engine::Sprite::FromSvg(Svg("#3366cc"));
  auto made = first->RasterFor(400, 200);
  EXPECT_EQ(Entries(dir.path()), 1u);
  auto key = RasterCache::KeyOf(Svg("#3366cc"));
  auto back = RasterCache::Load(key, made->width(), made->height());
  ASSERT_TRUE(back);
  for (int y = 0; y < made->height(); y += 7)
    for (int x = 0; x < made->width(); x += 7) ASSERT_EQ(back->PixelAt(x, y), made->PixelAt(x, y));
  // A second sprite of the same picture (a new run) reads it instead of rasterising.
  auto again = engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(400, 200);
  EXPECT_EQ(again->PixelAt(200, 100), made->PixelAt(200, 100));
  EXPECT_EQ(Entries(dir.path()), 1u);
  // Another size is another entry.
  engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(800, 400);
  EXPECT_EQ(Entries(dir.path()), 2u);
}

TEST_F(RasterCacheTest, AChangedPictureIsNotReadFromTheEntryOfTheOldOne) {
  auto old = engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(400, 200);
  auto changed = engine::Sprite::FromSvg(Svg("#cc3333"))->RasterFor(400, 200);
  EXPECT_NE(old->PixelAt(200, 100), changed->PixelAt(200, 100));
  EXPECT_NEAR(changed->ColorAt(200, 100).r, 0xcc / 255.0f, 2 / 255.0f);
}

TEST_F(RasterCacheTest, ADamagedEntryIsRasterisedAgainAndRewritten) {
  auto made = engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(400, 200);
  ASSERT_EQ(Entries(dir.path()), 1u);
  fs::path entry = fs::directory_iterator(dir.path())->path();
  fs::resize_file(entry, fs::file_size(entry) / 2);  // a run that died while writing, say
  auto key = RasterCache::KeyOf(Svg("#3366cc"));
  EXPECT_FALSE(RasterCache::Load(key, made->width(), made->height()));
  auto again = engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(400, 200);
  EXPECT_EQ(again->PixelAt(200, 100), made->PixelAt(200, 100));
  EXPECT_TRUE(RasterCache::Load(key, made->width(), made->height()));
  // Nor is an entry read for a picture whose name it shares but whose content differs.
  RasterCache::Key other = key;
  other.check ^= 1;
  EXPECT_FALSE(RasterCache::Load(other, made->width(), made->height()));
}

TEST_F(RasterCacheTest, TheFolderStaysUnderItsLimit) {
  RasterCache::SetFolder(dir.path(), 1 << 20);  // room for about three 400 x 200 rasters
  const char* fills[] = {"#100000", "#200000", "#300000", "#400000", "#500000", "#600000", "#700000", "#800000"};
  for (const char* f : fills) engine::Sprite::FromSvg(Svg(f))->RasterFor(400, 200);
  uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) total += e.file_size();
  EXPECT_LE(total, 1u << 20);
  EXPECT_GE(Entries(dir.path()), 1u);
  // The newest is kept.
  auto key = RasterCache::KeyOf(Svg("#800000"));
  EXPECT_TRUE(RasterCache::Load(key, 400, 200));
}

TEST(RasterCacheOffTest, NothingIsWrittenWithoutAFolder) {
  testsupport::TempDir dir;
  RasterCache::SetFolder("");
  engine::Sprite::FromSvg(Svg("#3366cc"))->RasterFor(400, 200);
  EXPECT_FALSE(RasterCache::Load(RasterCache::KeyOf(Svg("#3366cc")), 400, 200));
  EXPECT_EQ(Entries(dir.path()), 0u);
}

}  // namespace raster_cache_test
