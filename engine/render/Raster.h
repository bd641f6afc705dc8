// Raster: pixels in memory (ARGB8888), the form in which sprites and text
// reach a drawing backend. Immutable once made; backends cache a texture per
// raster id and drop it when the raster is gone. Pixels that can be made
// again (a vector picture rasterised at a size) may be released by a backend
// that keeps its own copy of them (a GPU texture): whoever reads them next
// gets them made again, the same pixels.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

class Raster {
 public:
  // Takes ownership of surface (converted to ARGB8888 when it is not).
  explicit Raster(SDL_Surface* surface);
  ~Raster();
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  // An empty raster of w x h transparent pixels.
  static std::shared_ptr<Raster> Create(int w, int h);
  // Reads a PNG (or any picture SDL_image reads); null when it cannot.
  static std::shared_ptr<Raster> Load(const std::string& file);
  // Writes the pixels as a PNG; false (and the reason in error) when it cannot.
  bool SavePng(const std::string& file, std::string* error = nullptr) const;

  uint64_t id() const { return _id; }
  int width() const { return _w; }
  int height() const { return _h; }
  // The pixels (made again first when they were released); null when there are none.
  SDL_Surface* surface() const;

  // How to make the pixels again (the same ones); set by the raster's maker.
  using Remake = std::function<SDL_Surface*()>;
  void SetRemake(Remake remake) { _remake = std::move(remake); }
  bool remakable() const { return static_cast<bool>(_remake); }
  // Frees the pixels of a remakable raster (size, id and opacity stay): for a
  // backend that has uploaded them. Does nothing to any other raster.
  void ReleasePixels() const;
  // Whether the pixels are in memory now (not released).
  bool holdsPixels() const { return _surface != nullptr; }
  // Every pixel fully opaque (found on first asking, again after SetPixel or Fill).
  bool opaque() const;
  // Pixel as 0xAARRGGBB; transparent outside the raster.
  uint32_t PixelAt(int x, int y) const;
  Color ColorAt(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);
  // Fills a rectangle (clipped to the raster) with one 0xAARRGGBB colour.
  void Fill(int x, int y, int w, int h, uint32_t argb);

 private:
  mutable SDL_Surface* _surface = nullptr;
  Remake _remake;  // empty: the pixels cannot be made again (or were changed)
  uint64_t _id;
  mutable std::atomic<int8_t> _opaque{-1};  // -1 not known yet
  int _w = 0, _h = 0;
};

}  // namespace engine
