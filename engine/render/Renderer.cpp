/*
 * Connects each renderer to the current RenderWorld while it is enabled, and supplies the layer
 * values and creation indices that drawing order is built from. Renderers and sorting groups
 * number themselves from one shared counter, so a group and a renderer with equal layer and order
 * still sort in the order they were made.
 */
#include "engine/render/Renderer.h"

#include <atomic>

#include "engine/core/Fields.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextCreationIndex{1};
}

Renderer::Renderer() : _creationIndex(g_nextCreationIndex++) { _wantsFrameCalls = false; }

Renderer::~Renderer() {
  // Find, not Current, so that destruction does not create a drawing state. Removing a renderer
  // that OnDisable already removed does nothing.
  if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

int Renderer::sortingLayerValue() const {
  // The name is looked up again only after it has changed. The cache starts as "Default" with 0,
  // so that layer gives 0 without a lookup.
  if (_layerCacheName != sortingLayerName) {
    _layerCacheName = sortingLayerName;
    _layerCacheValue = SortingLayer::GetLayerValueFromName(sortingLayerName);
  }
  return _layerCacheValue;
}

void Renderer::Draw(DrawContext&) const {}

void Renderer::OnEnable() { RenderWorld::Current().Add(this); }

void Renderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

void Renderer::Reflect(Fields<Renderer>& f) {
  f("sortingLayer", &Renderer::sortingLayerName)("sortingOrder", &Renderer::sortingOrder)("color", &Renderer::color);
}
GLASSFALL_COMPONENT(Renderer)

SortingGroup::SortingGroup() : _creationIndex(g_nextCreationIndex++) { _wantsFrameCalls = false; }

// Not cached, unlike the renderer's: the name is looked up on each call.
int SortingGroup::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }

void SortingGroup::Reflect(Fields<SortingGroup>& f) {
  f("sortingLayer", &SortingGroup::sortingLayerName)("sortingOrder", &SortingGroup::sortingOrder);
}
GLASSFALL_COMPONENT(SortingGroup)

}  // namespace engine
