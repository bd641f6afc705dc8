// RasterCache: vector pictures rasterised in earlier runs, kept in a folder
// (the game points it at the user's cache folder), so that a start does not
// rasterise its backdrops and pages again. An entry is keyed by the
// picture's content and the pixel size asked for, so a changed picture or
// another size is rasterised anew; a missing, short or foreign file is
// rasterised anew too and written again. The folder is kept under a size
// limit, the least recently used entries going first. Off until a folder is
// set (tests and tools rasterise as they always did).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class Raster;

class RasterCache {
 public:
  // Empty: off. The folder is kept under maxBytes.
  static constexpr uint64_t kMaxBytes = 96ull << 20;
  static void SetFolder(const std::string& folder, uint64_t maxBytes = kMaxBytes);
  static const std::string& folder();

  // The key of a picture's content (computed once per picture by its owner).
  struct Key {
    uint64_t hash = 0;   // of the content
    uint64_t check = 0;  // a second hash, to tell two contents of one hash apart
    uint64_t bytes = 0;
  };
  static Key KeyOf(const std::string& content);

  // The raster of a picture at w x h from an earlier run, or null.
  static std::shared_ptr<Raster> Load(const Key& key, int w, int h);
  // The same pixels as an ARGB8888 surface the caller frees, or null.
  static SDL_Surface* LoadPixels(const Key& key, int w, int h);
  // Keeps a raster for later runs; quietly does nothing when the folder cannot be written.
  static void Store(const Key& key, const Raster& raster);
};

}  // namespace engine
