// Canvas: the root of a UI drawn over the world in reference-view pixels
// (screen-space overlay, 1280x720 scaled with the view, letterboxed in a
// window). Canvases are drawn in sortingOrder, then creation order, on top
// of the world; inside a canvas, elements are drawn in tree order (later
// siblings on top). Presses reach a canvas's elements only when the canvas
// carries a GraphicRaycaster. A Canvas below another canvas is a plain part
// of it. Canvas coordinates: the view's centre is at (640, 360), y up.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;
class GraphicRaycaster;

class Canvas : public Behaviour, public OverlayLayer {
 public:
  Canvas();
  ~Canvas() override;

  int sortingOrder = 0;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // World coordinates of the canvas's elements to reference pixels (y down), and back.
  Affine2 WorldToView() const;
  Vec2 WorldToScreen(Vec2 world) const { return WorldToView().Apply(world); }
  Vec2 ScreenToWorld(Vec2 screen) const { return WorldToView().Inverse().Apply(screen); }

  // Enabled root canvases in drawing order (the topmost last).
  static std::vector<Canvas*> RootCanvases();
  // Lays out every canvas now (positions follow anchors, layout groups arrange).
  static void ForceUpdateCanvases();

  // The graphics that take presses under a screen point, topmost first.
  struct Hit {
    Graphic* graphic = nullptr;
    int depth = 0;  // drawing index within the canvas (higher = on top)
  };
  void RaycastGraphics(Vec2 screen, std::vector<Hit>& out) const;

  // OverlayLayer
  int overlaySortingOrder() const override { return sortingOrder; }
  uint64_t overlayCreationIndex() const override { return _creationIndex; }
  void LayoutOverlay() override;
  void DrawOverlay(DrawContext& ctx) override;
  bool IsOverlayRoot(const GameObject* go) const override { return go == gameObject(); }

  static void Reflect(Fields<Canvas>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _creationIndex;
  bool _registered = false;
};

}  // namespace engine
