// RenderWorld: the drawing state of one engine. It knows every enabled
// renderer and every screen overlay (UI canvases), advances trails and
// particles once a frame, and, when a drawing backend is attached, builds the
// frame's DrawList (world by camera and sorting order, then the overlays) and
// hands it to the backend. Without a backend (the null case) nothing is
// sorted or drawn: headless runs pay only for the simulation.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class GameObject;
class Renderer;
class RenderBackend;

// Something drawn over the world in reference-view pixels (a UI canvas).
class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  virtual int overlaySortingOrder() const = 0;
  virtual uint64_t overlayCreationIndex() const = 0;
  // Brings positions and sizes up to date (layout); runs each frame, drawn or not.
  virtual void LayoutOverlay() = 0;
  virtual void DrawOverlay(DrawContext& ctx) = 0;
  // Whether go is the overlay's root object: renderers below it are drawn by
  // the overlay (in its own coordinates), not by the camera.
  virtual bool IsOverlayRoot(const GameObject* go) const = 0;
};

class RenderWorld : public EngineExtension {
 public:
  RenderWorld();
  ~RenderWorld() override;

  // The drawing state of the current engine (created on first use).
  static RenderWorld& Current();
  static RenderWorld* Find();

  // Not owned. Null: nothing is drawn.
  void SetBackend(RenderBackend* backend) { _backend = backend; }
  RenderBackend* backend() const { return _backend; }

  void Add(Renderer* r);
  void Remove(Renderer* r);
  void AddOverlay(OverlayLayer* o);
  void RemoveOverlay(OverlayLayer* o);
  const std::vector<OverlayLayer*>& overlays() const { return _overlays; }
  // Overlays in drawing order (sorting order, then creation order).
  std::vector<OverlayLayer*> SortedOverlays() const;
  // Lays out every overlay now (the UI does it before handling a press, too).
  void LayoutOverlays();

  // World renderers in drawing order (renderers inside an overlay excluded).
  std::vector<Renderer*> SortedRenderers() const;
  // The world-to-reference-pixels mapping of a camera.
  static Affine2 ViewOf(const Camera* camera);
  // The DrawList of the scene as it stands (no time passes); layout false
  // when the overlays were just laid out.
  void BuildDrawList(DrawList& out, float rasterScale, bool layout = true);
  // The list built by the last drawn frame.
  const DrawList& lastDrawList() const { return _list; }

  // The frame's work (the engine's Render phase): lay out, simulate, draw.
  void Frame();
  // Leaves the drawing out of the next frame (layout and effects still run):
  // a real-time run catching up on its schedule.
  void SkipDrawing(bool skip) { _skipDrawing = skip; }

 private:
  std::vector<Renderer*> _renderers;
  std::vector<Renderer*> _simulated;
  std::vector<OverlayLayer*> _overlays;
  RenderBackend* _backend = nullptr;
  DrawList _list;
  int _hook = 0;
  bool _skipDrawing = false;
};

}  // namespace engine
