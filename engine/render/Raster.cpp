/*
 * Wraps one SDL surface whose pixels may come and go. Code that touches pixels calls surface()
 * first, because ReleasePixels may have freed them and surface() then rebuilds them through the
 * remake function. Size and id outlive a release, and so does the opacity, cached as -1, 0 or 1.
 * The writers SetPixel and Fill reset that cache and drop the remake function, which pins the
 * changed pixels in memory.
 */
#include "engine/render/Raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextRasterId{1};
}

// The atomic counter gives rasters made on different threads different ids. A null surface or a
// failed conversion leaves a raster of size 0 x 0 without pixels.
Raster::Raster(SDL_Surface* surface) : _id(g_nextRasterId++) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  _surface = surface;
  if (_surface) {
    _w = _surface->w;
    _h = _surface->h;
  }
}

Raster::~Raster() {
  if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* Raster::surface() const {
  if (!_surface && _remake) {
    SDL_Surface* made = _remake();
    // A remade surface must match the recorded format and size, since width() and height() have
    // already been given out and the pixel loops rely on both.
    if (made && made->format->format == SDL_PIXELFORMAT_ARGB8888 && made->w == _w && made->h == _h) {
      _surface = made;
    } else if (made) {
      SDL_FreeSurface(made);  // not the pixels that were released: none rather than others
    }
  }
  return _surface;
}

void Raster::ReleasePixels() const {
  if (!_remake || !_surface) return;
  // Asked after the release, opaque() would have to make the pixels again just to scan them.
  opaque();  // known from the pixels, kept without them
  SDL_FreeSurface(_surface);
  _surface = nullptr;
}

std::shared_ptr<Raster> Raster::Create(int w, int h) {
  // Sizes below 1 are raised, so Create(0, 5) gives 1 x 5.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, 0);
  return std::make_shared<Raster>(s);
}

std::shared_ptr<Raster> Raster::Load(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return nullptr;
  return std::make_shared<Raster>(s);
}

bool Raster::SavePng(const std::string& file, std::string* error) const {
  if (!surface()) {
    if (error) *error = "no pixels";
    return false;
  }
  if (IMG_SavePNG(_surface, file.c_str()) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

void Raster::SetPixel(int x, int y, uint32_t argb) {
  if (!surface() || x < 0 || y < 0 || x >= _w || y >= _h) return;
  _opaque = -1;
  _remake = nullptr;  // changed pixels cannot be made again
  // Rows are found by pitch in bytes, not by width, because SDL may pad them.
  auto* row = static_cast<uint8_t*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch;
  reinterpret_cast<uint32_t*>(row)[x] = argb;
}

void Raster::Fill(int x, int y, int w, int h, uint32_t argb) {
  if (!surface()) return;
  _opaque = -1;
  _remake = nullptr;
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(_surface, &r, argb);
}

bool Raster::opaque() const {
  int8_t known = _opaque.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  // A raster without pixels counts as not opaque.
  bool all = surface() != nullptr;
  for (int y = 0; all && y < _h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) +
                                                        static_cast<ptrdiff_t>(y) * _surface->pitch);
    uint32_t alphas = 0xFF000000u;  // a row at a time, without a branch per pixel
    // The AND keeps an alpha bit only where every pixel of the row has it: one 0x80 among 0xFF
    // leaves 0x80, which fails the test for 255.
    for (int x = 0; x < _w; ++x) alphas &= row[x];
    all = (alphas >> 24) == 255;
  }
  _opaque.store(all ? 1 : 0, std::memory_order_relaxed);
  return all;
}

uint32_t Raster::PixelAt(int x, int y) const {
  if (!surface() || x < 0 || y < 0 || x >= _w || y >= _h) return 0;
  const auto* row = static_cast<const uint8_t*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x];
}

Color Raster::ColorAt(int x, int y) const {
  uint32_t p = PixelAt(x, y);
  return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, ((p >> 24) & 255) / 255.0f};
}

}  // namespace engine
