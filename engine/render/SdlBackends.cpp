#include "engine/render/SdlBackends.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex must match SDL_Vertex");

namespace {
constexpr int kViewW = static_cast<int>(Camera::kViewWidth);
constexpr int kViewH = static_cast<int>(Camera::kViewHeight);
// Textures unused for this many frames are released (texts that changed, pictures gone).
constexpr long long kIdleFrames = 600;

uint8_t Byte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// An opaque picture drawn at full opacity is copied, not blended: the same
// pixels, without reading what is under it (a backdrop covers the whole view).
SDL_BlendMode BlendOf(const DrawCommand& c, const SDL_Vertex* v) {
  if (c.blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
  if (!c.texture->opaque()) return SDL_BLENDMODE_BLEND;
  for (uint32_t i = 0; i < c.vertexCount; ++i)
    if (v[i].color.a != 255) return SDL_BLENDMODE_BLEND;
  return SDL_BLENDMODE_NONE;
}
}  // namespace

// ---- shared replay --------------------------------------------------------

namespace {

// One upright quad of opaque pixels, untinted, over the whole view: nothing
// drawn before it can show.
bool CoversTheViewOpaquely(const DrawList& list, const DrawCommand& c) {
  if (!c.texture || c.blend != BlendMode::Alpha || c.clip >= 0 || c.vertexCount != 4 || c.indexCount != 6) return false;
  const DrawVertex* v = list.vertices.data() + c.firstVertex;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (uint32_t k = 0; k < 4; ++k) {
    if (v[k].r != 255 || v[k].g != 255 || v[k].b != 255 || v[k].a != 255) return false;
    x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x), y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
  }
  for (uint32_t k = 0; k < 4; ++k)  // every corner on the rectangle's corners: upright
    if ((v[k].x != x0 && v[k].x != x1) || (v[k].y != y0 && v[k].y != y1)) return false;
  return x0 <= 0 && y0 <= 0 && x1 >= kViewW && y1 >= kViewH && c.texture->opaque();
}

// Where drawing starts: at the last command that hides everything before it
// (a page's backdrop over the level's, which is then not drawn at all).
size_t FirstVisibleCommand(const DrawList& list) {
  for (size_t i = list.commands.size(); i-- > 0;)
    if (CoversTheViewOpaquely(list, list.commands[i])) return i;
  return 0;
}

}  // namespace

SdlRendererBackend::~SdlRendererBackend() { DestroyTextures(); }

void SdlRendererBackend::DestroyTextures() {
  for (auto& [id, e] : _textures)
    if (e.texture) SDL_DestroyTexture(e.texture);
  _textures.clear();
}

SDL_Texture* SdlRendererBackend::TextureOf(const std::shared_ptr<const Raster>& raster) {
  if (!raster) return nullptr;
  auto it = _textures.find(raster->id());
  if (it != _textures.end()) {
    it->second.lastFrame = _frame;
    return it->second.texture;
  }
  SDL_Surface* pixels = raster->surface();  // made again here when they were released
  if (!pixels) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, pixels);
  if (!t) {
    Log::Warning(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  _textures[raster->id()] = {raster, t, _frame};
  // The texture is a copy of its own: pixels that can be made again need not stay twice.
  if (ReleasesUploadedPixels()) raster->ReleasePixels();
  return t;
}

void SdlRendererBackend::Purge() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (it->second.raster.expired() || _frame - it->second.lastFrame > kIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRendererBackend::Render(const DrawList& list) {
  if (!_renderer) return;
  ++_frame;
  UpdateOutputSize();
  // Bars (when the output is not 16:9) are black; the view gets the camera's colour.
  SDL_RenderSetViewport(_renderer, nullptr);
  SDL_RenderSetScale(_renderer, 1, 1);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  SDL_Rect view{static_cast<int>(_letterbox.offsetX + 0.5f), static_cast<int>(_letterbox.offsetY + 0.5f),
                static_cast<int>(kViewW * _letterbox.scale + 0.5f), static_cast<int>(kViewH * _letterbox.scale + 0.5f)};
  _view = {static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.w),
           static_cast<float>(view.h)};
  SDL_RenderSetViewport(_renderer, &view);
  SDL_RenderSetScale(_renderer, _letterbox.scale, _letterbox.scale);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, Byte(list.clearColor.r), Byte(list.clearColor.g), Byte(list.clearColor.b), 255);
  SDL_Rect all{0, 0, kViewW, kViewH};
  SDL_RenderFillRect(_renderer, &all);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

  SDL_Surface* direct = DirectSurface();
  int clip = -2;
  bool clippedAway = false;
  for (size_t i = FirstVisibleCommand(list); i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.indexCount == 0) continue;
    if (c.clip != clip) {
      clip = c.clip;
      clippedAway = false;
      if (clip < 0) {
        SDL_RenderSetClipRect(_renderer, nullptr);
      } else {
        const ClipRect& r = list.clips[static_cast<size_t>(clip)];
        SDL_Rect cr{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w + 0.999f),
                    static_cast<int>(r.h + 0.999f)};
        clippedAway = cr.w <= 0 || cr.h <= 0;  // nothing of it can show
        if (!clippedAway) SDL_RenderSetClipRect(_renderer, &cr);
      }
    }
    if (clippedAway) continue;
    if (direct && DrawDirect(direct, list, c)) continue;
    SDL_Texture* tex = c.texture ? TextureOf(c.texture) : nullptr;
    if (c.texture && !tex) continue;
    const auto* v = reinterpret_cast<const SDL_Vertex*>(list.vertices.data() + c.firstVertex);
    if (tex) SDL_SetTextureBlendMode(tex, BlendOf(c, v));
    if (SDL_RenderGeometry(_renderer, tex, v, static_cast<int>(c.vertexCount), list.indices.data() + c.firstIndex,
                           static_cast<int>(c.indexCount)) != 0) {
      static bool reported = false;
      if (!reported) Log::Warning(std::string("drawing failed: ") + SDL_GetError());
      reported = true;
    }
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderFlush(_renderer);
  if (_frame % 60 == 0) Purge();
}

// ---- offscreen ------------------------------------------------------------

OffscreenBackend::OffscreenBackend() {
  _surface = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!_surface) {
    Log::Error(std::string("cannot make the offscreen surface: ") + SDL_GetError());
    return;
  }
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) Log::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
  _letterbox = Letterbox::Fit(kViewW, kViewH);
}

OffscreenBackend::~OffscreenBackend() {
  DestroyTextures();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  if (_surface) SDL_FreeSurface(_surface);
}

namespace {

// A quad of the draw list as a parallelogram with its picture along its
// edges, in output pixels.
struct DirectQuad {
  DrawVertex p[4];  // top left, top right, bottom right, bottom left
};

// Reference pixels to output pixels, as SDL's viewport and scale place them.
struct OutputMapping {
  float scale = 1;
  float x = 0, y = 0;
  Vec2 Apply(float px, float py) const { return {x + px * scale, y + py * scale}; }
};

bool AsDirectQuad(const DrawVertex* v, uint32_t count, const int* q, const OutputMapping& out, DirectQuad& quad) {
  if (!(q[1] == q[0] + 1 && q[2] == q[0] + 2 && q[3] == q[0] && q[4] == q[0] + 2 && q[5] == q[0] + 3)) return false;
  if (q[0] < 0 || static_cast<uint32_t>(q[0] + 3) >= count) return false;
  const DrawVertex* p = v + q[0];
  for (int k = 1; k < 4; ++k)
    if (p[k].r != p[0].r || p[k].g != p[0].g || p[k].b != p[0].b || p[k].a != p[0].a) return false;
  // A parallelogram, with u along its top edge and v down its left edge.
  if (std::fabs(p[2].x - (p[1].x + p[3].x - p[0].x)) > 0.01f || std::fabs(p[2].y - (p[1].y + p[3].y - p[0].y)) > 0.01f)
    return false;
  if (p[1].v != p[0].v || p[3].u != p[0].u || p[2].u != p[1].u || p[2].v != p[3].v) return false;
  for (int k = 0; k < 4; ++k) {
    quad.p[k] = p[k];
    Vec2 o = out.Apply(p[k].x, p[k].y);
    quad.p[k].x = o.x;
    quad.p[k].y = o.y;
  }
  return true;
}

// x / 255 in each of two 16-bit lanes (x below 65535 in each): exact,
// two channels in one multiply, and loops of it vectorise.
inline uint32_t DivideLanesBy255(uint32_t x) {
  return ((x + ((x >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
}

// A colour of alpha a over what is there: each channel (c * a + d * (255 - a) + 127) / 255
// and alpha a + (da * (255 - a) + 127) / 255. Red and blue share one
// multiply, alpha and green another (alpha's own part 255: 255 * a / 255 is a).
inline uint32_t BlendOver(uint32_t rgb, uint32_t a, uint32_t d) {
  uint32_t na = 255 - a;
  uint32_t rb = (rgb & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x007F007Fu;
  uint32_t ag = (((rgb >> 8) & 0xFFu) | 0x00FF0000u) * a + ((d >> 8) & 0x00FF00FFu) * na + 0x007F007Fu;
  return DivideLanesBy255(rb) | (DivideLanesBy255(ag) << 8);
}

// One output pixel: the texel tinted by the quad's colour, over what is there.
inline uint32_t BlendTexel(uint32_t texel, uint32_t d, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t ca, bool& skip) {
  uint32_t a = ((texel >> 24) * ca + 127) / 255;
  skip = a == 0;
  if (skip) return d;
  // A white texel (every glyph of a text) tints to the colour itself: (255 * c + 127) / 255 is c.
  uint32_t rgb = (texel & 0x00FFFFFFu) == 0x00FFFFFFu
                     ? (cr << 16) | (cg << 8) | cb
                     : (((((texel >> 16) & 255) * cr + 127) / 255) << 16) | (((((texel >> 8) & 255) * cg + 127) / 255) << 8) |
                           (((texel & 255) * cb + 127) / 255);
  return a == 255 ? 0xFF000000u | rgb : BlendOver(rgb, a, d);
}

// A run of texels side by side, tinted by (cr, cg, cb, ca), over what is
// there: BlendTexel's arithmetic for every texel, with no case left out (a
// clear texel gives what is there, an opaque one its tinted colour), four
// texels at a time where the processor has SSE2: each channel in a 16-bit
// lane, (x + (x >> 8) + 1) >> 8 for x / 255, every sum below 65535.
void BlendRun(uint32_t* out, const uint32_t* texels, int n, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t ca) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(127), one = _mm_set1_epi16(1),
                full = _mm_set1_epi16(255);
  const __m128i tint = _mm_setr_epi16(static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), 255,
                                      static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), 255);
  const __m128i tintAlpha = _mm_set1_epi16(static_cast<short>(ca));
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8); };
  // Two texels in 16-bit lanes over two pixels of what is there.
  auto blend = [&](__m128i t, __m128i d) {
    __m128i ta = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);  // each texel's alpha in its four lanes
    __m128i a = div255(_mm_add_epi16(_mm_mullo_epi16(ta, tintAlpha), round));
    // The tinted colour; its alpha lane 255, so that 255 * a / 255 gives a.
    __m128i c = _mm_or_si128(_mm_andnot_si128(alphaLanes, div255(_mm_add_epi16(_mm_mullo_epi16(t, tint), round))),
                             _mm_and_si128(alphaLanes, full));
    __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))), round);
    return div255(sum);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    __m128i lo = blend(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = blend(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    bool skip = false;
    uint32_t blended = BlendTexel(texels[i], out[i], cr, cg, cb, ca, skip);
    if (!skip) out[i] = blended;
  }
}

// One row of an untinted picture over what is there: BlendTexel with the
// quad's colour white and opaque, which leaves each texel as it is, so only
// the blend itself is left. Clear texels (most of a layer of scenery) are
// skipped and opaque ones copied: the blend would give the same.
void PlainRow(uint32_t* row, const uint32_t* srcRow, const int* columns, int xs, int xe) {
  for (int x = xs; x <= xe; ++x) {
    int tx = columns[x - xs];
    if (tx < 0) continue;
    uint32_t texel = srcRow[tx], a = texel >> 24;
    if (a == 255) row[x] = texel;
    else if (a != 0) row[x] = BlendOver(texel, a, row[x]);
  }
}

void FillQuad(SDL_Surface* dst, const ClipRect& clip, const Raster& tex, const DirectQuad& quad) {
  const DrawVertex* p = quad.p;
  float ex = p[1].x - p[0].x, ey = p[1].y - p[0].y;  // s runs along the top edge
  float fx = p[3].x - p[0].x, fy = p[3].y - p[0].y;  // t runs down the left edge
  float det = ex * fy - ey * fx;
  if (std::fabs(det) < 1e-6f) return;
  // (s, t) of a point: inverse of [e f].
  float is_x = fy / det, is_y = -fx / det, it_x = -ey / det, it_y = ex / det;
  float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  int ix0 = std::max(static_cast<int>(std::floor(std::max(x0, clip.x))), 0);
  int ix1 = std::min(static_cast<int>(std::ceil(std::min(x1, clip.x + clip.w))), dst->w);
  int iy0 = std::max(static_cast<int>(std::floor(std::max(y0, clip.y))), 0);
  int iy1 = std::min(static_cast<int>(std::ceil(std::min(y1, clip.y + clip.h))), dst->h);
  if (ix0 >= ix1 || iy0 >= iy1) return;
  const SDL_Surface* src = tex.surface();
  int tw = src->w, th = src->h;
  float u0 = p[0].u * tw, du = (p[1].u - p[0].u) * tw;
  float v0 = p[0].v * th, dv = (p[3].v - p[0].v) * th;
  uint32_t cr = p[0].r, cg = p[0].g, cb = p[0].b, ca = p[0].a;
  const auto* sp = static_cast<const uint8_t*>(src->pixels);
  auto* dp = static_cast<uint8_t*>(dst->pixels);
  auto texelAt = [&](int tx, int ty) {
    return reinterpret_cast<const uint32_t*>(sp + static_cast<ptrdiff_t>(ty) * src->pitch)[tx];
  };
  // The span of a row whose (s, t) fall inside the quad.
  auto span = [&](float sa, float ta, int& xs, int& xe) {
    float lo = static_cast<float>(ix0) + 0.5f, hi = static_cast<float>(ix1) - 0.5f;
    auto limit = [&](float base, float slope) {  // keep 0 <= base + slope * (x - p0.x) < 1
      if (std::fabs(slope) < 1e-9f) {
        if (base < 0 || base >= 1) hi = lo - 1;
        return;
      }
      float xa = p[0].x + (0 - base) / slope, xb = p[0].x + (1 - base) / slope;
      if (xa > xb) std::swap(xa, xb);
      lo = std::max(lo, xa);
      hi = std::min(hi, xb);
    };
    limit(sa, is_x);
    limit(ta, it_x);
    xs = std::max(ix0, static_cast<int>(std::ceil(lo - 0.5f)));
    xe = std::min(ix1 - 1, static_cast<int>(std::floor(hi - 0.5f)));
  };
  const bool plain = cr == 255 && cg == 255 && cb == 255 && ca == 255;  // texels as they are
  if (ey == 0 && fx == 0) {
    // Upright (mirrored or not): s depends on the column alone and t on the
    // row alone, so each column's texel is found once. The same arithmetic
    // as the turned case below, so the same pixels.
    // The columns' span is that of any row inside the quad (t inside 0..1).
    int xs = 0, xe = -1;
    span(0.0f, 0.5f, xs, xe);
    if (xs > xe) return;
    std::vector<int> columns(static_cast<size_t>(xe - xs + 1));
    bool consecutive = true;
    for (int x = xs; x <= xe; ++x) {
      float s = is_x * (x + 0.5f - p[0].x);
      int tx = s < 0 || s >= 1 ? -1 : std::clamp(static_cast<int>(u0 + s * du), 0, tw - 1);
      columns[static_cast<size_t>(x - xs)] = tx;
      if (tx < 0 || (x > xs && tx != columns[static_cast<size_t>(x - xs - 1)] + 1)) consecutive = false;
    }
    const bool copyRows = plain && consecutive && tex.opaque();
    for (int y = iy0; y < iy1; ++y) {
      float t = it_y * (y + 0.5f - p[0].y);
      if (t < 0 || t >= 1) continue;
      int ty = std::clamp(static_cast<int>(v0 + t * dv), 0, th - 1);
      auto* row = reinterpret_cast<uint32_t*>(dp + static_cast<ptrdiff_t>(y) * dst->pitch);
      const auto* srcRow = reinterpret_cast<const uint32_t*>(sp + static_cast<ptrdiff_t>(ty) * src->pitch);
      if (copyRows) {
        std::memcpy(row + xs, srcRow + columns[0], static_cast<size_t>(xe - xs + 1) * sizeof(uint32_t));
        continue;
      }
      if (consecutive) {
        BlendRun(row + xs, srcRow + columns[0], xe - xs + 1, cr, cg, cb, ca);
        continue;
      }
      if (plain) {
        PlainRow(row, srcRow, columns.data(), xs, xe);
        continue;
      }
      for (int x = xs; x <= xe; ++x) {
        int tx = columns[static_cast<size_t>(x - xs)];
        if (tx < 0) continue;
        uint32_t texel = srcRow[tx];
        bool skip = false;
        uint32_t out = BlendTexel(texel, row[x], cr, cg, cb, ca, skip);
        if (!skip) row[x] = out;
      }
    }
    return;
  }
  for (int y = iy0; y < iy1; ++y) {
    float py = y + 0.5f - p[0].y;
    // s and t along the row: s = a + b x, t = c + d x (x from the quad's origin).
    float sa = is_y * py, ta = it_y * py;
    int xs = 0, xe = -1;
    span(sa, ta, xs, xe);
    auto* row = reinterpret_cast<uint32_t*>(dp + static_cast<ptrdiff_t>(y) * dst->pitch);
    for (int x = xs; x <= xe; ++x) {
      float px = x + 0.5f - p[0].x;
      float s = sa + is_x * px, t = ta + it_x * px;
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      int tx = std::clamp(static_cast<int>(u0 + s * du), 0, tw - 1);
      int ty = std::clamp(static_cast<int>(v0 + t * dv), 0, th - 1);
      bool skip = false;
      uint32_t out = BlendTexel(texelAt(tx, ty), row[x], cr, cg, cb, ca, skip);
      if (!skip) row[x] = out;
    }
  }
}

// An upright rectangle of one colour on whole pixels (a page's shade over
// the view): where SDL's own rounding of its corners cannot differ from ours.
bool OnWholePixels(const DirectQuad& quad) {
  const DrawVertex* p = quad.p;
  if (p[1].y != p[0].y || p[3].x != p[0].x || p[2].x != p[1].x || p[2].y != p[3].y) return false;
  for (int k = 0; k < 4; ++k)
    if (p[k].x != std::floor(p[k].x) || p[k].y != std::floor(p[k].y)) return false;
  return true;
}

// One row of the shade: each channel c * a / 255 + d * (255 - a) / 255, the
// colour's part premultiplied (add, one channel a byte). Four pixels at a
// time where the processor has SSE2, each channel in a 16-bit lane.
void ShadeRow(uint32_t* row, int n, uint32_t inva, uint32_t add) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keep = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i premultiplied = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(add)), zero);
  auto part = [&](__m128i d) {  // x / 255 as (x + (x >> 8) + 1) >> 8, x at most 255 * 255
    __m128i x = _mm_mullo_epi16(d, keep);
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8), premultiplied);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    __m128i out = _mm_packus_epi16(part(_mm_unpacklo_epi8(d, zero)), part(_mm_unpackhi_epi8(d, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), out);
  }
#endif
  const uint32_t addRB = add & 0x00FF00FFu, addAG = (add >> 8) & 0x00FF00FFu;
  for (; i < n; ++i) {
    uint32_t d = row[i];
    uint32_t rb = DivideLanesBy255((d & 0x00FF00FFu) * inva) + addRB;
    uint32_t ag = DivideLanesBy255(((d >> 8) & 0x00FF00FFu) * inva) + addAG;
    row[i] = rb | (ag << 8);
  }
}

// Blends one colour over a rectangle the way SDL's software renderer fills one
// (the colour premultiplied, then added to what is there times 1 - alpha).
void FillFlat(SDL_Surface* dst, const ClipRect& clip, const DirectQuad& quad) {
  const DrawVertex* p = quad.p;
  int x0 = static_cast<int>(std::max({std::min(p[0].x, p[2].x), clip.x, 0.0f}));
  int x1 = static_cast<int>(std::min({std::max(p[0].x, p[2].x), clip.x + clip.w, static_cast<float>(dst->w)}));
  int y0 = static_cast<int>(std::max({std::min(p[0].y, p[2].y), clip.y, 0.0f}));
  int y1 = static_cast<int>(std::min({std::max(p[0].y, p[2].y), clip.y + clip.h, static_cast<float>(dst->h)}));
  if (x0 >= x1) return;
  // Each channel becomes c * a / 255 + d * (255 - a) / 255 (both rounded down).
  uint32_t a = p[0].a, inva = 255 - a;
  uint32_t r = p[0].r * a / 255, g = p[0].g * a / 255, b = p[0].b * a / 255;
  const uint32_t add = (a << 24) | (r << 16) | (g << 8) | b;
  auto* dp = static_cast<uint8_t*>(dst->pixels);
  for (int y = y0; y < y1; ++y)
    ShadeRow(reinterpret_cast<uint32_t*>(dp + static_cast<ptrdiff_t>(y) * dst->pitch) + x0, x1 - x0, inva, add);
}

}  // namespace

bool SdlRendererBackend::DrawDirect(SDL_Surface* target, const DrawList& list, const DrawCommand& c) {
  if (c.blend != BlendMode::Alpha || c.indexCount % 6 != 0) return false;
  if (c.texture ? !c.texture->surface() : c.clip >= 0) return false;  // a clipped shade: SDL rounds the clip its way
  if (target->format->format != SDL_PIXELFORMAT_ARGB8888 && target->format->format != SDL_PIXELFORMAT_RGB888)
    return false;
  const DrawVertex* v = list.vertices.data() + c.firstVertex;
  const int* idx = list.indices.data() + c.firstIndex;
  OutputMapping out{_letterbox.scale, _view.x, _view.y};
  std::vector<DirectQuad> quads(c.indexCount / 6);
  for (uint32_t i = 0; i < c.indexCount; i += 6) {
    if (!AsDirectQuad(v, c.vertexCount, idx + i, out, quads[i / 6])) return false;
    if (!c.texture && !OnWholePixels(quads[i / 6])) return false;
  }
  SDL_RenderFlush(_renderer);  // what SDL has queued goes under these
  // The view's own pixels (SDL's viewport), less the clip in force.
  ClipRect clip = ClipRect::Intersect(_view, {0, 0, static_cast<float>(target->w), static_cast<float>(target->h)});
  if (c.clip >= 0) {
    const ClipRect& r = list.clips[static_cast<size_t>(c.clip)];
    Vec2 o = out.Apply(r.x, r.y);
    clip = ClipRect::Intersect(clip, {o.x, o.y, r.w * out.scale, r.h * out.scale});
  }
  bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  if (SDL_MUSTLOCK(target) && !locked) return false;
  for (const DirectQuad& q : quads) {
    if (c.texture) FillQuad(target, clip, *c.texture, q);
    else FillFlat(target, clip, q);
  }
  if (locked) SDL_UnlockSurface(target);
  return true;
}

std::shared_ptr<Raster> OffscreenBackend::ReadPixels() {
  if (!_surface) return nullptr;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return nullptr;
  // The view is opaque: the camera's clear colour has no alpha of its own.
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
  auto* px = static_cast<uint32_t*>(copy->pixels);
  for (int y = 0; y < copy->h; ++y)
    for (int x = 0; x < copy->w; ++x) px[y * (copy->pitch / 4) + x] |= 0xFF000000u;
  return std::make_shared<Raster>(copy);
}

// ---- window ---------------------------------------------------------------

bool PrefersSoftwareRenderer(const char* driverHint, const std::string& deviceFolder) {
  if (driverHint && *driverHint) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
  }
  return true;
}

WindowBackend::WindowBackend(const Options& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!_window) {
    _error = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(_window, 320, 180);
  // SDL's software renderer shows its frames through the window's framebuffer;
  // made "accelerated", that framebuffer is a GL texture, which doubles the
  // present time and the memory (Mesa's whole GL stack) for nothing.
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!PrefersSoftwareRenderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "/dev/dri"))
    _renderer = SDL_CreateRenderer(_window, -1, rflags);
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    _error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) {
    _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.name) _driver = info.name;
  }
  UpdateOutputSize();
}

WindowBackend::~WindowBackend() {
  DestroyTextures();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  if (_window) SDL_DestroyWindow(_window);
}

void WindowBackend::UpdateOutputSize() {
  int w = kViewW, h = kViewH;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  _letterbox = Letterbox::Fit(w, h);
}

double WindowBackend::refreshRate() const {
  SDL_DisplayMode mode;
  if (_window && SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

bool WindowBackend::ReleasesUploadedPixels() const {
  // SDL's software renderer reads the pixels themselves (DirectSurface); a GPU renderer keeps textures.
  return !_software;
}

SDL_Surface* WindowBackend::DirectSurface() {
  // The software renderer draws into the window's surface (made again after a resize).
  return _software ? SDL_GetWindowSurface(_window) : nullptr;
}

void WindowBackend::Present() {
  if (_renderer) SDL_RenderPresent(_renderer);
}

std::shared_ptr<Raster> WindowBackend::ReadPixels() {
  if (!_renderer) return nullptr;
  // Reads the view part of the back buffer (before Present), scaled to 1280x720.
  SDL_RenderSetViewport(_renderer, nullptr);
  SDL_RenderSetScale(_renderer, 1, 1);
  SDL_Rect view{static_cast<int>(_letterbox.offsetX + 0.5f), static_cast<int>(_letterbox.offsetY + 0.5f),
                static_cast<int>(kViewW * _letterbox.scale + 0.5f), static_cast<int>(kViewH * _letterbox.scale + 0.5f)};
  SDL_Surface* grab = SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!grab) return nullptr;
  if (SDL_RenderReadPixels(_renderer, &view, SDL_PIXELFORMAT_ARGB8888, grab->pixels, grab->pitch) != 0) {
    SDL_FreeSurface(grab);
    return nullptr;
  }
  if (view.w == kViewW && view.h == kViewH) return std::make_shared<Raster>(grab);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    SDL_SetSurfaceBlendMode(grab, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(grab, nullptr, out, nullptr);
  }
  SDL_FreeSurface(grab);
  return out ? std::make_shared<Raster>(out) : nullptr;
}

bool WindowBackend::fullscreen() const {
  return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowBackend::SetFullscreen(bool on) {
  if (_window) SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Vec2 WindowBackend::WindowToReference(Vec2 p) const {
  int ww = 1, wh = 1;
  if (_window) SDL_GetWindowSize(_window, &ww, &wh);
  // High-DPI outputs have more pixels than the window has points.
  float sx = static_cast<float>(_letterbox.outputWidth) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(_letterbox.outputHeight) / static_cast<float>(std::max(wh, 1));
  return _letterbox.ToReference({p.x * sx, p.y * sy});
}

}  // namespace engine
