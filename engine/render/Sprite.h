// Sprite: a picture asset (SVG or PNG under the content root, loaded through
// Resources: Resources::Load<Sprite>("Sprites/ball_00")). Vector pictures are
// rasterised at the size they are drawn, in steps, each step cached, so a
// sprite is rasterised once per size. An optional "<name>.sprite.json" beside
// the picture sets pixelsPerUnit, pivot and the border of nine-slice drawing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Raster.h"
#include "engine/render/RasterCache.h"

namespace engine {

// Border of a nine-slice picture, in the picture's own pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite : public Asset {
 public:
  Sprite() = default;
  ~Sprite() override;

  // Pixels of the picture's own size per world unit.
  float pixelsPerUnit = 100;
  // The point the sprite is placed by, as a fraction of its size from the bottom left.
  Vec2 pivot{0.5f, 0.5f};
  SpriteBorder border;

  // The picture's own size in pixels (an SVG's declared size, a PNG's pixels).
  float width() const { return _width; }
  float height() const { return _height; }
  Vec2 pixelSize() const { return {_width, _height}; }
  // Size in world units (pixel size / pixelsPerUnit).
  Vec2 worldSize() const { return {_width / pixelsPerUnit, _height / pixelsPerUnit}; }
  bool isVector() const { return _svg && !_svg->empty(); }

  // The pixels to draw the whole picture on about w x h output pixels. A
  // bitmap always gives its own pixels; a vector picture is rasterised at the
  // smallest cached step (steps of 2^(1/4)) that is at least that large. A
  // large one (kExactSide or more on a side: backdrops) is rasterised at
  // exactly the size it is drawn, unless that size is changing (asked for
  // another size the last time): then it takes the steps meanwhile.
  std::shared_ptr<const Raster> RasterFor(int w, int h) const;
  static constexpr int kExactSide = 1024;
  // The pixels at the picture's own size.
  std::shared_ptr<const Raster> texture() const;
  // Rasters currently cached (for tests and memory checks).
  size_t cachedRasterCount() const { return _rasters.size(); }

  // Reads an SVG or PNG file (and its .sprite.json). Null when the file is
  // not a readable picture; throws ContentError for a bad .sprite.json.
  static std::shared_ptr<Sprite> LoadFile(const std::string& file);
  // A sprite of ready pixels (generated pictures, fragments, tests).
  static std::shared_ptr<Sprite> FromRaster(std::shared_ptr<Raster> pixels, float pixelsPerUnit = 100,
                                            Vec2 pivot = {0.5f, 0.5f});
  // A sprite of SVG text; null when it does not parse.
  static std::shared_ptr<Sprite> FromSvg(const std::string& svgText, float pixelsPerUnit = 100,
                                         Vec2 pivot = {0.5f, 0.5f});

 private:
  std::shared_ptr<const Raster> Rasterise(int step) const;
  std::shared_ptr<Raster> RasteriseAt(float scale) const;
  float ScaleFor(int w, int h) const;

  float _width = 0, _height = 0;
  // SVG source; null for bitmaps. Shared with the rasters made of it, which can make their pixels again.
  std::shared_ptr<const std::string> _svg;
  // Own size: bitmap pixels, or the SVG at step 0, rasterised on first use
  // (a headless run or a page never drawn at that size never pays for it).
  mutable std::shared_ptr<const Raster> _natural;
  mutable std::map<int, std::shared_ptr<Raster>> _rasters;  // step -> pixels
  mutable std::map<int, uint64_t> _lastUse;
  mutable uint64_t _useClock = 0;
  // Large pictures: the raster at the exact size drawn, and the size asked for last.
  mutable std::shared_ptr<Raster> _exact;
  mutable int _lastLargeW = 0, _lastLargeH = 0;
  mutable std::optional<RasterCache::Key> _cacheKey;  // of the SVG, for rasters kept across runs
};

}  // namespace engine
