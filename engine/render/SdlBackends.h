// The two SDL2 drawing backends: an offscreen 1280x720 ARGB surface drawn by
// SDL's software renderer (no display needed: screenshots, headless runs),
// and a resizable window drawn by SDL's accelerated renderer, letterboxed to
// 16:9, with vsync and desktop fullscreen.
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
  // Draws a command without SDL when the backend can do it better; false leaves it to SDL.
  virtual bool DrawDirect(const DrawList&, const DrawCommand&) { return false; }
  SDL_Renderer* _renderer = nullptr;
  Letterbox _letterbox;

 private:
  SDL_Texture* TextureOf(const std::shared_ptr<const Raster>& raster);
  void Purge();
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
  // Textured rectangles of one colour (sprites, images, text, particles), turned
  // or not, are filled directly into the surface: SDL's software triangles are
  // several times slower for turned pictures.
  bool DrawDirect(const DrawList& list, const DrawCommand& c) override;

 private:
  SDL_Surface* _surface = nullptr;
};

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

  SDL_Window* window() const { return _window; }
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  bool vsync() const { return _vsync; }
  // Window coordinates (SDL mouse events) to reference-view pixels.
  Vec2 WindowToReference(Vec2 windowPoint) const;

 protected:
  void UpdateOutputSize() override;

 private:
  SDL_Window* _window = nullptr;
  std::string _error;
  bool _vsync = false;
};

}  // namespace engine
