/*
 * Drives the Render phase: Frame lays out the overlays, simulates, then builds and renders the
 * DrawList. Renderers and overlays are held as plain pointers that their owners add and remove, so
 * a pointer must be removed before its object dies. Loops that lay out or simulate walk a copy of
 * the list and look each pointer up again before using it, since those calls may change the list.
 * Drawing order is worked out afresh for each list, from the sorting groups found above each
 * renderer.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"

namespace engine {

namespace {

// The defaulted comparison follows the order of the members, so moving them changes the drawing
// order: layer 0 with order 5 comes before layer 1 with order 0.
struct SortStep {
  int layer = 0;
  int order = 0;
  uint64_t creation = 0;
  auto operator<=>(const SortStep&) const = default;
};

// The drawing position of a renderer: the chain of enclosing sorting groups,
// outermost first, ending with the renderer itself. Compared step by step.
struct SortKey {
  // Room for seven groups and the renderer's own step.
  static constexpr int kMaxDepth = 8;
  std::array<SortStep, kMaxDepth> steps{};
  int depth = 0;
  Renderer* renderer = nullptr;

  // The first differing step decides. A renderer of order 9 inside a group of order 2 draws before
  // a bare one of order 5 on the same layer: 2 is compared with 5, and the 9 is not looked at.
  bool operator<(const SortKey& o) const {
    int n = std::min(depth, o.depth);
    for (int i = 0; i < n; ++i) {
      if (steps[i] != o.steps[i]) return steps[i] < o.steps[i];
    }
    return depth < o.depth;
  }
};

void Erase(std::vector<Renderer*>& v, Renderer* r) {
  auto it = std::find(v.begin(), v.end(), r);
  if (it != v.end()) v.erase(it);
}

}  // namespace

RenderWorld::RenderWorld() {
  _hook = Engine::Current().AddHook(FramePhase::Render, [this] { Frame(); });
}

RenderWorld::~RenderWorld() = default;

RenderWorld& RenderWorld::Current() { return Engine::Current().Extension<RenderWorld>(); }

// Unlike Current it creates nothing, so cleanup code can call it when there is no engine or no
// drawing state left.
RenderWorld* RenderWorld::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindExtension<RenderWorld>() : nullptr;
}

void RenderWorld::Add(Renderer* r) {
  if (std::find(_renderers.begin(), _renderers.end(), r) != _renderers.end()) return;
  _renderers.push_back(r);
  // The flag is read only here, so setting it on a renderer already added has no effect until it
  // is removed and added again.
  if (r->_simulated) _simulated.push_back(r);
}

void RenderWorld::Remove(Renderer* r) {
  Erase(_renderers, r);
  Erase(_simulated, r);
}

void RenderWorld::AddOverlay(OverlayLayer* o) {
  if (std::find(_overlays.begin(), _overlays.end(), o) == _overlays.end()) _overlays.push_back(o);
}

void RenderWorld::RemoveOverlay(OverlayLayer* o) {
  auto it = std::find(_overlays.begin(), _overlays.end(), o);
  if (it != _overlays.end()) _overlays.erase(it);
}

std::vector<OverlayLayer*> RenderWorld::SortedOverlays() const {
  std::vector<OverlayLayer*> out = _overlays;
  std::sort(out.begin(), out.end(), [](OverlayLayer* a, OverlayLayer* b) {
    // std::sort does not keep equal elements in place; the creation index settles ties the same
    // way each time.
    if (a->overlaySortingOrder() != b->overlaySortingOrder()) return a->overlaySortingOrder() < b->overlaySortingOrder();
    return a->overlayCreationIndex() < b->overlayCreationIndex();
  });
  return out;
}

void RenderWorld::LayoutOverlays() {
  auto overlays = _overlays;  // layout may enable or disable canvases
  for (OverlayLayer* o : overlays)
    if (std::find(_overlays.begin(), _overlays.end(), o) != _overlays.end()) o->LayoutOverlay();
}

std::vector<Renderer*> RenderWorld::SortedRenderers() const {
  std::vector<SortKey> keys;
  keys.reserve(_renderers.size());
  for (Renderer* r : _renderers) {
    SortKey key;
    key.renderer = r;
    // Enclosing groups, innermost first while walking up; reversed below.
    std::array<SortStep, SortKey::kMaxDepth> groups{};
    int groupCount = 0;
    bool inOverlay = false;
    // Starts at the renderer's own object, so a SortingGroup beside it counts as enclosing it.
    for (Transform* t = r->transform(); t && !inOverlay; t = t->parent()) {
      GameObject* go = t->gameObject();
      for (const auto& c : go->components()) {
        if (auto* g = c->As<SortingGroup>()) {
          // When more than seven groups are active, the outermost ones are left out, because the
          // walk meets the inner ones first.
          if (g->isActiveAndEnabled() && groupCount < SortKey::kMaxDepth - 1)
            groups[static_cast<size_t>(groupCount++)] = {g->sortingLayerValue(), g->sortingOrder, g->creationIndex()};
        }
      }
      for (OverlayLayer* o : _overlays)
        if (o->IsOverlayRoot(go)) inOverlay = true;
    }
    if (inOverlay) continue;
    // Collected as inner, outer, the groups become outer, inner, and the renderer's step follows
    // at depth 3.
    for (int i = 0; i < groupCount; ++i) key.steps[static_cast<size_t>(i)] = groups[static_cast<size_t>(groupCount - 1 - i)];
    key.steps[static_cast<size_t>(groupCount)] = {r->sortingLayerValue(), r->sortingOrder, r->creationIndex()};
    key.depth = groupCount + 1;
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Renderer*> out;
  out.reserve(keys.size());
  for (auto& k : keys) out.push_back(k.renderer);
  return out;
}

Affine2 RenderWorld::ViewOf(const Camera* camera) {
  if (!camera) return {1, 0, 0, -1, Camera::kViewWidth / 2, Camera::kViewHeight / 2};
  Vec3 p = camera->transform()->position();
  // orthographicSize is half the view's height in world units: 5 in a 720-pixel view gives 72
  // pixels per unit. The lower bound keeps a zero or negative size from dividing by zero or
  // flipping the picture.
  float ppu = Camera::kViewHeight / (2 * std::max(camera->orthographicSize, 1e-4f));
  // The camera's position lands on the view's centre and y turns downwards. With 72 pixels per
  // unit, a point one unit right of and one above the camera lands at (712, 288) in a 1280 x 720
  // view.
  return {ppu, 0, 0, -ppu, Camera::kViewWidth / 2 - p.x * ppu, Camera::kViewHeight / 2 + p.y * ppu};
}

void RenderWorld::BuildDrawList(DrawList& out, float rasterScale, bool layout) {
  out.Clear();
  Camera* camera = Camera::main();
  out.clearColor = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
  DrawContext ctx;
  ctx.list = &out;
  ctx.rasterScale = rasterScale;
  // Without a main camera the world is left out, but the overlays are still drawn.
  if (camera) {
    ctx.worldToView = ViewOf(camera);
    for (Renderer* r : SortedRenderers()) r->Draw(ctx);
  }
  if (layout) LayoutOverlays();
  for (OverlayLayer* o : SortedOverlays()) {
    // A fresh context for each overlay: neither the camera's mapping nor changes made by an
    // earlier overlay carry over.
    DrawContext octx;
    octx.list = &out;
    octx.rasterScale = rasterScale;
    o->DrawOverlay(octx);
  }
}

void RenderWorld::Frame() {
  // Layout first: effects started this frame on a page emit from where the page put them.
  LayoutOverlays();
  float dt = Time::deltaTime;
  auto simulated = _simulated;
  for (Renderer* r : simulated)
    if (std::find(_simulated.begin(), _simulated.end(), r) != _simulated.end()) r->Simulate(dt);
  // Taken and cleared before the backend is checked, so one request covers one frame even when
  // nothing would have been drawn.
  bool skip = _skipDrawing;
  _skipDrawing = false;
  if (_backend && _backend->draws() && !skip) {
    BuildDrawList(_list, _backend->rasterScale(), false);
    _backend->Render(_list);
  }
}

}  // namespace engine
