// The two SDL2 drawing backends: an offscreen 1280x720 ARGB surface drawn by
// SDL's software renderer (no display needed: screenshots, headless runs),
// and a resizable window drawn by SDL's accelerated renderer (its software
// renderer where there is none, or where the machine has no GPU), letterboxed
// to 16:9, with vsync and desktop fullscreen.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Letterbox.h"
#include "engine/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Replays DrawLists on an SDL_Renderer, with a texture per raster.
class SdlRendererBackend : public RenderBackend {
 public:
  ~SdlRendererBackend() override;
  void Render(const DrawList& list) override;
  float rasterScale() const override { return _letterbox.scale; }
  const Letterbox& letterbox() const { return _letterbox; }
  size_t cachedTextureCount() const { return _textures.size(); }

 protected:
  SdlRendererBackend() = default;
  void DestroyTextures();
  // Called before each frame: the output size, for the letterbox.
  virtual void UpdateOutputSize() {}
  // The pixels SDL's software renderer draws into, when the backend has one:
  // textured quads of one colour are then filled into it directly (SDL's
  // software triangles are several times slower for them). Null: SDL draws all.
  virtual SDL_Surface* DirectSurface() { return nullptr; }
  // True when the renderer's textures hold their own copy of the pixels:
  // rasters that can make their pixels again then release them once uploaded.
  virtual bool ReleasesUploadedPixels() const { return false; }
  SDL_Renderer* _renderer = nullptr;
  Letterbox _letterbox;

 private:
  SDL_Texture* TextureOf(const std::shared_ptr<const Raster>& raster);
  bool DrawDirect(SDL_Surface* target, const DrawList& list, const DrawCommand& c);
  void Purge();
  // The view's place in the output, as SDL's viewport has it (whole pixels).
  ClipRect _view{0, 0, 1280, 720};
  struct Entry {
    std::weak_ptr<const Raster> raster;
    SDL_Texture* texture = nullptr;
    long long lastFrame = 0;
  };
  std::unordered_map<uint64_t, Entry> _textures;
  long long _frame = 0;
};

class OffscreenBackend : public SdlRendererBackend {
 public:
  OffscreenBackend();
  ~OffscreenBackend() override;
  // False when the surface or the software renderer could not be made.
  bool ok() const { return _renderer != nullptr; }
  std::shared_ptr<Raster> ReadPixels() override;
  const char* name() const override { return "offscreen"; }

 protected:
  SDL_Surface* DirectSurface() override { return _surface; }

 private:
  SDL_Surface* _surface = nullptr;
};

// Whether a window should be drawn by SDL's software renderer rather than
// its accelerated one: when nobody chose a renderer (driverHint, SDL's
// SDL_RENDER_DRIVER, is empty) and the machine has no GPU (no DRM device in
// deviceFolder, "/dev/dri"). There "accelerated" is OpenGL drawn by the CPU
// (Mesa's llvmpipe), which takes longer a frame and about three times the
// memory for the same pictures.
bool PrefersSoftwareRenderer(const char* driverHint, const std::string& deviceFolder);

class WindowBackend : public SdlRendererBackend {
 public:
  struct Options {
    std::string title = "Glassfall";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
  };
  // Opens the window; ok() tells whether it worked (error() says why not).
  // SDL's video subsystem must be initialised.
  explicit WindowBackend(const Options& options);
  ~WindowBackend() override;
  bool ok() const { return _window && _renderer; }
  const std::string& error() const { return _error; }

  void Present() override;
  std::shared_ptr<Raster> ReadPixels() override;
  const char* name() const override { return "window"; }
  const char* driver() const override { return _driver.c_str(); }

  SDL_Window* window() const { return _window; }
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  bool vsync() const { return _vsync; }
  // The display's refresh rate in Hz (60 when the display does not say).
  double refreshRate() const;
  // Window coordinates (SDL mouse events) to reference-view pixels.
  Vec2 WindowToReference(Vec2 windowPoint) const;

  // Whether SDL's software renderer draws the window (no GPU, no accelerated
  // renderer, or SDL_RENDER_DRIVER=software).
  bool software() const { return _software; }

 protected:
  void UpdateOutputSize() override;
  SDL_Surface* DirectSurface() override;
  bool ReleasesUploadedPixels() const override;

 private:
  SDL_Window* _window = nullptr;
  std::string _error;
  bool _vsync = false;
  bool _software = false;
  std::string _driver = "none";
};

}  // namespace engine
