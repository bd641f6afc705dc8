// Renderer: the base of everything that draws in the world (sprites, lines,
// trails, particles, text, fragment polygons), so game code can set the layer
// of "the node's renderer" whatever its kind: GetComponent<engine::Renderer>().
// Drawing order: sorting layer, then order in layer, then creation order;
// a SortingGroup above a renderer sorts its whole subtree as one unit.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

struct DrawContext;

class Renderer : public Behaviour {
 public:
  Renderer();
  ~Renderer() override;

  std::string sortingLayerName = "Default";  // "sortingLayer" in templates
  int sortingOrder = 0;
  Color color = Color::White();

  // The layer's place in drawing order (SortingLayer::GetLayerValueFromName).
  int sortingLayerValue() const;
  // Increases with every renderer made: the last tie-breaker of drawing order.
  uint64_t creationIndex() const { return _creationIndex; }
  // Whether the renderer takes part in drawing (enabled, object active).
  bool isVisibleInScene() const { return isActiveAndEnabled(); }

  // Adds this renderer's triangles to the frame. The default draws nothing.
  virtual void Draw(DrawContext& ctx) const;
  // Advances what changes with time alone (trails, particles) by dt seconds;
  // called once a frame before drawing, also when nothing is drawn.
  virtual void Simulate(float /*dt*/) {}

  static void Reflect(Fields<Renderer>& f);

 protected:
  // Derived renderers that override these call the base first.
  void OnEnable() override;
  void OnDisable() override;
  // Renderers that need Simulate every frame set this in their constructor.
  bool _simulated = false;

 private:
  friend class RenderWorld;
  uint64_t _creationIndex;
  mutable int _layerCacheValue = 0;
  mutable std::string _layerCacheName = "Default";
};

}  // namespace engine
