// RenderBackend: where a frame's DrawList goes. Three kinds: a window (SDL2
// accelerated renderer), an offscreen ARGB surface (SDL2 software renderer,
// needs no display) and null (draws nothing). Game code never sees which runs.
#pragma once

#include <memory>
#include <string>

#include "engine/render/DrawList.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // False for the null backend: the frame's DrawList is then not even built.
  virtual bool draws() const { return true; }
  // Output pixels per reference pixel (vector pictures and text are rasterised at this density).
  virtual float rasterScale() const { return 1; }
  // Draws a frame (not yet shown).
  virtual void Render(const DrawList& list) = 0;
  // Shows the frame drawn last (a window flips; offscreen keeps the pixels).
  virtual void Present() {}
  // The frame drawn last as 1280x720 ARGB pixels; null when the backend keeps none.
  virtual std::shared_ptr<Raster> ReadPixels() { return nullptr; }
  virtual const char* name() const = 0;
  // What draws: the backend's name, or the driver SDL's renderer uses in a window ("opengl", "software").
  virtual const char* driver() const { return name(); }
};

class NullBackend : public RenderBackend {
 public:
  bool draws() const override { return false; }
  void Render(const DrawList&) override {}
  const char* name() const override { return "null"; }
};

}  // namespace engine
