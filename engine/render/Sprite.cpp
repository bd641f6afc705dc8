/*
 * Turns picture files into sprites and, for vector art, makes pixels for the size on screen.
 * Loading runs from the registered loader through the process-wide table to LoadFile, which builds
 * the sprite from SVG text or a decoded bitmap and then applies the settings file. Drawing enters
 * at RasterFor, which chooses an exact size or a step; both end in RasteriseAt, which asks the
 * disk cache before it rasterises. The drawing methods are const yet fill mutable caches and
 * remember the last large size, so the result of a call depends on the calls before it.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/render/RasterCache.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Largest side of a rasterised vector picture.
constexpr int kMaxRasterSide = 4096;
// Vector rasters kept per sprite; the least recently used goes first.
constexpr size_t kMaxCachedSteps = 6;
// Rasters of fewer pixels are not kept across runs.
constexpr int kMinCachedPixels = 128 * 128;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which FromSvg answers with null.
std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The size test comes first: without it the unsigned subtraction would wrap for a string shorter
// than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Applies "ball_00.sprite.json" to the sprite of "ball_00.svg"; with no such file the sprite keeps
// its values. A bad member throws after earlier ones may have been applied, which does no harm in
// LoadFile because the exception drops the sprite with it.
void ReadMeta(Sprite& sprite, const std::string& pictureFile) {
  std::filesystem::path meta(pictureFile);
  meta.replace_extension(".sprite.json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(meta, ec)) return;
  std::string file = meta.string();
  Json j;
  try {
    j = Json::parse(ReadWholeFile(file));
  } catch (const std::exception& e) {
    throw ContentError(file + ": malformed JSON: " + e.what());
  }
  if (!j.is_object()) throw ContentError(file + ": expected an object {\"pixelsPerUnit\", \"pivot\", \"border\"}");
  // Checks length and element types before the get<float>() calls below index into the array.
  auto numbers = [&](const Json& v, size_t n, const std::string& key) {
    if (!v.is_array() || v.size() != n) throw ContentError(file + ": /" + key + ": expected " + std::to_string(n) + " numbers");
    for (auto& x : v)
      if (!x.is_number()) throw ContentError(file + ": /" + key + ": expected numbers");
  };
  for (auto& [key, v] : j.items()) {
    if (key == "pixelsPerUnit") {
      // Zero has to be refused because worldSize() divides by this value.
      if (!v.is_number() || v.get<float>() <= 0) throw ContentError(file + ": /pixelsPerUnit: expected a positive number");
      sprite.pixelsPerUnit = v.get<float>();
    } else if (key == "pivot") {
      numbers(v, 2, key);
      sprite.pivot = {v[0].get<float>(), v[1].get<float>()};
    } else if (key == "border") {
      numbers(v, 4, key);
      // The array order is left, bottom, right, top, the order of SpriteBorder's fields.
      sprite.border = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    } else {
      // An unknown key is an error, so a misspelt setting is reported instead of being ignored.
      throw ContentError(file + ": /" + key + ": unknown member (expected pixelsPerUnit, pivot or border)");
    }
  }
}

// The size and time of a picture file and of its settings file: what says
// that a decoded picture is still the file's.
std::string Stamp(const std::string& pictureFile) {
  // Gives "size@time;" for each of the two files and "-;" for a missing one. A picture of 5120
  // bytes without settings gives "5120@<time>;-;", so adding a settings file later changes the
  // stamp just as editing the picture does.
  std::filesystem::path meta(pictureFile);
  meta.replace_extension(".sprite.json");
  std::string stamp;
  for (const std::filesystem::path& f : {std::filesystem::path(pictureFile), meta}) {
    std::error_code ec;
    auto size = std::filesystem::file_size(f, ec);
    auto time = std::filesystem::last_write_time(f, ec);
    stamp += ec ? std::string("-") : std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
    stamp += ";";
  }
  return stamp;
}

// Pictures are decoded once per process and shared by every engine made in it
// (each test, each play of the level solver): decoding vector art is most of
// the cost of starting a level. A file changed on disk is decoded again.
std::shared_ptr<Sprite> LoadShared(const std::string& file) {
  // Keyed by file path; the table's shared pointers keep the sprites alive until the process ends.
  static std::map<std::string, std::pair<std::string, std::shared_ptr<Sprite>>> decoded;
  // Taken before decoding, so a file written meanwhile no longer matches its stamp on the next
  // load.
  std::string stamp = Stamp(file);
  auto it = decoded.find(file);
  if (it != decoded.end() && it->second.first == stamp) return it->second.second;
  std::shared_ptr<Sprite> sprite = Sprite::LoadFile(file);
  // A failed load is not remembered and is tried again next time. Replacing an entry leaves
  // holders of the old sprite with the old pixels.
  if (sprite) decoded[file] = {stamp, sprite};
  return sprite;
}

// The initialiser is run for its side effect: it registers the loader during static
// initialisation, and the bool merely gives it a place to run.
const bool g_spriteLoaderRegistered = [] {
  Resources::RegisterLoader<Sprite>({".svg", ".png"}, [](const std::string&, const std::string& file) {
    return std::static_pointer_cast<Asset>(LoadShared(file));
  });
  return true;
}();

}  // namespace

Sprite::~Sprite() = default;

// The suffix test is case sensitive; whatever does not end in ".svg" goes to SDL_image. Settings
// are read last so that they override the defaults the factories put in.
std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& file) {
  std::shared_ptr<Sprite> sprite;
  if (EndsWith(file, ".svg")) {
    sprite = FromSvg(ReadWholeFile(file));
  } else {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    sprite = FromRaster(std::make_shared<Raster>(s));
  }
  if (sprite) ReadMeta(*sprite, file);
  return sprite;
}

// Leaves _svg null, which makes isVector() false and RasterFor return these pixels for whatever
// size is asked.
std::shared_ptr<Sprite> Sprite::FromRaster(std::shared_ptr<Raster> pixels, float pixelsPerUnit, Vec2 pivot) {
  if (!pixels || !pixels->surface()) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  s->_width = static_cast<float>(pixels->width());
  s->_height = static_cast<float>(pixels->height());
  // Moved last, because the two lines above still read the size through the pointer.
  s->_natural = std::move(pixels);
  return s;
}

namespace {
// The size an SVG declares on its root element (width="W" height="H", in
// pixels), read without rasterising it; false when it declares none.
bool DeclaredSize(const std::string& svg, float& w, float& h) {
  // Looks just inside the root tag. width="64px" height="32" gives 64 x 32, while "100%" or "10mm"
  // fails and leaves FromSvg to learn the size by rasterising.
  size_t open = svg.find("<svg");
  size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = svg.substr(open, close - open);
  auto number = [&](const char* name, float& out) {
    // The leading space keeps an attribute such as stroke-width from matching "width".
    size_t at = tag.find(std::string(" ") + name + "=\"");
    if (at == std::string::npos) return false;
    // The 3 steps over the space before the name and the =" after it.
    const char* start = tag.c_str() + at + std::strlen(name) + 3;
    char* end = nullptr;
    out = std::strtof(start, &end);
    // The number must run up to the closing quote or to px and the quote. strtof also accepts
    // "inf", hence the finiteness test.
    return end != start && (*end == '"' || std::strncmp(end, "px\"", 3) == 0) && out > 0 && std::isfinite(out);
  };
  return number("width", w) && number("height", h);
}
}  // namespace

std::shared_ptr<Sprite> Sprite::FromSvg(const std::string& svgText, float pixelsPerUnit, Vec2 pivot) {
  if (svgText.empty()) return nullptr;
  float w = 0, h = 0;
  // With a declared size no pixels are made here; the first texture() or RasterFor() call pays for
  // them.
  if (DeclaredSize(svgText, w, h)) {
    auto s = std::make_shared<Sprite>();
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = pivot;
    s->_svg = std::make_shared<const std::string>(svgText);
    // Rounded up to whole pixels: a declared 10.2 becomes 11.
    s->_width = std::ceil(w);
    s->_height = std::ceil(h);
    return s;
  }
  // The stream reads straight from svgText without copying it, so it is closed before this
  // function returns.
  SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
  SDL_Surface* surface = rw ? IMG_LoadSVG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  s->_svg = std::make_shared<const std::string>(svgText);
  auto raster = std::make_shared<Raster>(surface);
  s->_natural = raster;
  s->_width = static_cast<float>(raster->width());
  s->_height = static_cast<float>(raster->height());
  // Also filed as step 0, so that a later Rasterise(0) finds it instead of rasterising again.
  s->_rasters[0] = raster;
  return s;
}

std::shared_ptr<const Raster> Sprite::texture() const {
  if (!_natural && isVector()) _natural = Rasterise(0);
  return _natural;
}

// The larger ratio wins so that the raster covers both sides: a 100 x 50 picture asked for at 300
// x 100 gets max(3, 2) = 3. The cap for it is 4096 / 100 = 40.96. Both own sides must be above
// zero, which RasterFor checks first.
float Sprite::ScaleFor(int w, int h) const {
  float scale = std::max(static_cast<float>(w) / _width, static_cast<float>(h) / _height);
  return std::min(scale, kMaxRasterSide / std::max(_width, _height));
}

std::shared_ptr<const Raster> Sprite::RasterFor(int w, int h) const {
  if (!isVector() || _width <= 0 || _height <= 0) return texture();
  float scale = ScaleFor(w, h);
  if (std::max(w, h) >= kExactSide && scale > 0) {
    // Drawn as large as a backdrop: the 19 % of extra pixels a step may have
    // cost time on every frame (scaling, blending) and memory.
    bool sameAsLast = w == _lastLargeW && h == _lastLargeH;
    // Read before the remembered size is overwritten below; afterwards it could not tell a first
    // request from a later one.
    bool first = _lastLargeW == 0;
    _lastLargeW = w;
    _lastLargeH = h;
    int ew = std::max(1, static_cast<int>(std::lround(_width * scale)));
    int eh = std::max(1, static_cast<int>(std::lround(_height * scale)));
    // Compares the rounded raster size, not the request, so two requests that lead to the same
    // pixels share one raster.
    if (_exact && _exact->width() == ew && _exact->height() == eh) return _exact;
    // While a backdrop is being resized each request differs from the last and falls through to
    // the steps; the second request for the same size makes the exact raster, which replaces the
    // previous one.
    if (first || sameAsLast) {
      if (auto raster = RasteriseAt(scale)) return _exact = raster;
    }
  }
  // Steps of 2^(1/4): at most 19 % more pixels than needed, and few distinct sizes.
  int step = scale > 0 ? static_cast<int>(std::ceil(std::log2(scale) * 4 - 1e-4)) : -40;
  // Scale 1.5 gives log2 * 4 = 2.34, so step 3, a factor of 1.68. The 1e-4 keeps a scale of
  // exactly 2 at step 4 when rounding lands slightly above it. The floor of -40 is a factor of
  // 1/1024.
  step = std::max(step, -40);
  return Rasterise(step);
}

namespace {
// The SVG's pixels at w x h: from an earlier run's cache when there is one
// (fromCache then says so), else rasterised.
SDL_Surface* SvgPixels(const std::string& svg, int w, int h, const std::optional<RasterCache::Key>& cacheKey,
                       bool* fromCache = nullptr) {
  if (cacheKey)
    if (SDL_Surface* s = RasterCache::LoadPixels(*cacheKey, w, h)) {
      if (fromCache) *fromCache = true;
      return s;
    }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  // Callers receive ARGB8888 whatever SDL_image produced. The original is freed either way, so a
  // failed conversion comes out as null.
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  return surface;
}
}  // namespace

// Each side is rounded and kept at one pixel or more, so a very small scale still gives a valid
// surface.
std::shared_ptr<Raster> Sprite::RasteriseAt(float scale) const {
  int w = std::max(1, static_cast<int>(std::lround(_width * scale)));
  int h = std::max(1, static_cast<int>(std::lround(_height * scale)));
  // Small pictures rasterise faster than a file opens.
  bool cached = !RasterCache::folder().empty() && w * h >= kMinCachedPixels;
  // The key is worked out from the SVG text once per sprite and then reused for its other sizes.
  if (cached && !_cacheKey) _cacheKey = RasterCache::KeyOf(*_svg);
  std::optional<RasterCache::Key> key = cached ? _cacheKey : std::nullopt;
  bool fromCache = false;
  SDL_Surface* surface = SvgPixels(*_svg, w, h, key, &fromCache);
  if (!surface) return nullptr;
  auto raster = std::make_shared<Raster>(surface);
  // Pixels that just came from the disk cache are not written back to it.
  if (key && !fromCache) RasterCache::Store(*key, *raster);
  // Captures the shared SVG text and the numbers by value, not the sprite, so a raster that
  // outlives its sprite can still make its pixels again.
  raster->SetRemake([svg = _svg, w, h, key] { return SvgPixels(*svg, w, h, key); });
  return raster;
}

std::shared_ptr<const Raster> Sprite::Rasterise(int step) const {
  // Stamped before the lookup, so hits and misses both count as a use.
  _lastUse[step] = ++_useClock;
  if (auto it = _rasters.find(step); it != _rasters.end()) return it->second;
  auto raster = RasteriseAt(std::pow(2.0f, step / 4.0f));
  // Another step falls back to the natural size. Step 0 must return null here: texture() itself
  // calls Rasterise(0), and going back to it would recurse without end.
  if (!raster) return step == 0 ? nullptr : texture();
  // Makes room before the insert. The new step is not in _rasters yet and so cannot be chosen; an
  // erased raster lives on while a caller still holds it.
  while (_rasters.size() >= kMaxCachedSteps) {
    int oldest = 0;
    uint64_t oldestUse = UINT64_MAX;
    for (auto& [s, _] : _rasters) {
      if (s == 0) continue;  // the natural size stays
      if (_lastUse[s] < oldestUse) {
        oldestUse = _lastUse[s];
        oldest = s;
      }
    }
    // Nothing but step 0 was found, so there is nothing to evict.
    if (oldestUse == UINT64_MAX) break;
    _rasters.erase(oldest);
    _lastUse.erase(oldest);
  }
  _rasters[step] = raster;
  return raster;
}

}  // namespace engine
