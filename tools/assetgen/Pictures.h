// Looking at the game's pictures: every SVG rasterised by the same SDL2_image
// reader the game uses, alone or composed into a contact sheet.
#pragma once

#include <string>
#include <vector>

struct SDL_Surface;

namespace assetgen {

// Every .svg below dir, sorted by path relative to dir.
std::vector<std::string> ListSvgs(const std::string& dir);

// The picture at its own size times scale, as ARGB8888; null when it cannot be
// read (SDL_GetError says why). The caller frees it with SDL_FreeSurface.
SDL_Surface* RasteriseSvg(const std::string& file, double scale = 1.0);
// The picture scaled to fit a box of w x h pixels, keeping its proportions.
SDL_Surface* RasteriseSvgToFit(const std::string& file, int w, int h);

// A grid of every SVG below dir, each fitted into a square cell over a
// checkerboard (so transparency shows), written as a PNG. Returns the
// pictures in the order drawn (row by row); throws std::runtime_error on failure.
std::vector<std::string> WriteContactSheet(const std::string& dir, const std::string& png, int cell, int columns);

}  // namespace assetgen
