/*
 * Finds SVG files, rasterises them to ARGB8888 surfaces and lays them out on a contact sheet.
 * Scaling reads a file twice: once at natural size to learn its dimensions, then again at the
 * target size, so the shapes are redrawn rather than stretched. Surfaces are passed along by
 * ownership, each helper freeing what it replaces.
 */
#include "tools/assetgen/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace assetgen {

namespace fs = std::filesystem;

// A missing directory gives an empty list rather than an error; WriteContactSheet turns that into
// an exception.
std::vector<std::string> ListSvgs(const std::string& dir) {
  std::vector<std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      out.push_back(fs::relative(entry.path(), dir).generic_string());
  // Directory iteration has no specified order, so sorting keeps the sheet's layout repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// Takes ownership of s and frees it even when the conversion fails. Null passes through, so a load
// call can be nested directly inside.
SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

SDL_Surface* LoadSized(const std::string& file, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  // The sized loader leaves the stream open, so it is closed here whether or not loading worked.
  SDL_RWclose(rw);
  return ToArgb(s);
}

}  // namespace

SDL_Surface* RasteriseSvg(const std::string& file, double scale) {
  SDL_Surface* natural = ToArgb(IMG_Load(file.c_str()));
  if (!natural || scale == 1.0) return natural;
  // At least one pixel is requested: a width of 20 at scale 0.01 would round to 0.
  const int w = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
  SDL_FreeSurface(natural);
  return LoadSized(file, w, h);
}

SDL_Surface* RasteriseSvgToFit(const std::string& file, int w, int h) {
  SDL_Surface* natural = ToArgb(IMG_Load(file.c_str()));
  if (!natural) return nullptr;
  // The smaller ratio wins so that both sides fit: 100 x 50 in a 64 x 64 box gives min(0.64,
  // 1.28), hence 64 x 32.
  const double scale = std::min(static_cast<double>(w) / natural->w, static_cast<double>(h) / natural->h);
  SDL_FreeSurface(natural);
  return RasteriseSvg(file, scale);
}

std::vector<std::string> WriteContactSheet(const std::string& dir, const std::string& png, int cell, int columns) {
  const auto files = ListSvgs(dir);
  if (files.empty()) throw std::runtime_error("no SVG pictures under " + dir);
  // Rounds up so a partly filled last row gets space: 10 files in 4 columns need 3 rows.
  const int rows = static_cast<int>((files.size() + columns - 1) / columns);
  const int pad = 6;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * (cell + pad) + pad, rows * (cell + pad) + pad,
                                                      32, SDL_PIXELFORMAT_ARGB8888);
  if (!sheet) throw std::runtime_error(std::string("cannot make the sheet: ") + SDL_GetError());
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 60, 60, 70));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int x0 = pad + static_cast<int>(i % columns) * (cell + pad);
    const int y0 = pad + static_cast<int>(i / columns) * (cell + pad);
    for (int cy = 0; cy < cell; cy += 8)
      for (int cx = 0; cx < cell; cx += 8) {
        // Squares at the right and bottom edges are cut to the cell: a cell of 20 is tiled 8, 8,
        // 4.
        SDL_Rect r{x0 + cx, y0 + cy, std::min(8, cell - cx), std::min(8, cell - cy)};
        const bool dark = ((cx + cy) / 8) % 2;
        SDL_FillRect(sheet, &r, dark ? SDL_MapRGB(sheet->format, 170, 170, 175) : SDL_MapRGB(sheet->format, 215, 215, 220));
      }
    SDL_Surface* pic = RasteriseSvgToFit(dir + "/" + files[i], cell, cell);
    if (!pic) throw std::runtime_error("cannot read " + files[i] + ": " + SDL_GetError());
    // Blending lets the checkerboard show through the transparent parts.
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{x0 + (cell - pic->w) / 2, y0 + (cell - pic->h) / 2, pic->w, pic->h};
    SDL_BlitSurface(pic, nullptr, sheet, &dst);
    SDL_FreeSurface(pic);
  }
  const int ok = IMG_SavePNG(sheet, png.c_str());
  SDL_FreeSurface(sheet);
  if (ok != 0) throw std::runtime_error("cannot write " + png + ": " + SDL_GetError());
  return files;
}

}  // namespace assetgen
