#include "engine/render/SdlBackends.h"

#include <SDL.h>

#include <cstddef>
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
}  // namespace

// ---- shared replay --------------------------------------------------------

SdlRendererBackend::~SdlRendererBackend() { DestroyTextures(); }

void SdlRendererBackend::DestroyTextures() {
  for (auto& [id, e] : _textures)
    if (e.texture) SDL_DestroyTexture(e.texture);
  _textures.clear();
}

SDL_Texture* SdlRendererBackend::TextureOf(const std::shared_ptr<const Raster>& raster) {
  if (!raster || !raster->surface()) return nullptr;
  auto it = _textures.find(raster->id());
  if (it != _textures.end()) {
    it->second.lastFrame = _frame;
    return it->second.texture;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, raster->surface());
  if (!t) {
    Log::Warning(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  _textures[raster->id()] = {raster, t, _frame};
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
  SDL_RenderSetViewport(_renderer, &view);
  SDL_RenderSetScale(_renderer, _letterbox.scale, _letterbox.scale);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, Byte(list.clearColor.r), Byte(list.clearColor.g), Byte(list.clearColor.b), 255);
  SDL_Rect all{0, 0, kViewW, kViewH};
  SDL_RenderFillRect(_renderer, &all);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

  int clip = -2;
  bool clippedAway = false;
  for (const DrawCommand& c : list.commands) {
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
    SDL_Texture* tex = c.texture ? TextureOf(c.texture) : nullptr;
    if (c.texture && !tex) continue;
    if (tex) SDL_SetTextureBlendMode(tex, c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const auto* v = reinterpret_cast<const SDL_Vertex*>(list.vertices.data() + c.firstVertex);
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
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  _renderer = SDL_CreateRenderer(_window, -1, rflags);
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    _error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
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
