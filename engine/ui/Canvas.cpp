/*
 * Lays out, draws and hit-tests the tree of UI objects under a root canvas; a canvas with another
 * one above it leaves all three to that root. Layout pins the root's rectangle to the view and
 * then settles each node before its children. Drawing and hit-testing share one walk, parents
 * first and later siblings last, which hands alpha, clip and raycast state down the tree. Sharing
 * it keeps what is seen on top and what takes a press in agreement.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/core/Fields.h"
#include "engine/core/WorkCounters.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_nextCanvas{1};

// Passed down by value: each child starts from a copy of its parent's state, so what one subtree
// changes never reaches its siblings.
struct WalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool hasClip = false;
  ClipRect clip;
  // Stays -1 without a draw list too, so hit-testing has to use hasClip and clip instead.
  int clipIndex = -1;
  std::vector<const GameObject*> pendingClips;  // descendants that clip what is below them
};

Affine2 LocalMatrix(const Transform* t) {
  return Affine2::TRS(t->localPosition.xy(), t->localRotation, t->localScale.xy());
}

// Screen bounding box of an object's rectangle.
bool ScreenRectOf(const GameObject* go, const Affine2& toView, ClipRect& out) {
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return false;
  Rect r = rt->rect();
  // All four corners are needed because the object may be turned: a 100x20 rectangle rotated by 90
  // degrees gives a box 20 wide and 100 high. At other angles the box is larger than the rectangle
  // itself.
  Vec2 c[4] = {toView.Apply({r.x, r.y}), toView.Apply({r.x + r.width, r.y}), toView.Apply({r.x, r.y + r.height}),
               toView.Apply({r.x + r.width, r.y + r.height})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The state below go: groups, clips. Returns false when the subtree is not shown at all.
void Enter(const GameObject* go, const Affine2& toView, WalkState& s, DrawList* list) {
  bool clipsHere = false;
  for (const auto& c : go->components()) {
    if (auto* g = c->As<CanvasGroup>(); g && g->isActiveAndEnabled()) {
      // Such a group replaces the inherited values instead of combining with them. Under a parent
      // at alpha 0.5, a group at 0.5 gives 0.25 normally, but 0.5 when it ignores its parents.
      if (g->ignoreParentGroups) {
        s.alpha = g->alpha;
        s.blocksRaycasts = g->blocksRaycasts;
      } else {
        s.alpha *= g->alpha;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      }
    }
    if (auto* clipper = c->As<IClipper>()) {
      auto* b = c->As<Behaviour>();
      if (b && !b->isActiveAndEnabled()) continue;
      // A clipper may name another object as the one that clips. That target is remembered until
      // the walk gets to it, which works only for objects below this one, since the list travels
      // down with the state.
      const GameObject* target = clipper->clipObject();
      if (target == go) clipsHere = true;
      else if (target) s.pendingClips.push_back(target);
    }
  }
  if (std::find(s.pendingClips.begin(), s.pendingClips.end(), go) != s.pendingClips.end()) clipsHere = true;
  if (!clipsHere) return;
  ClipRect r;
  // Without a RectTransform there is no rectangle to clip to, and the inherited clip stays in
  // force.
  if (!ScreenRectOf(go, toView, r)) return;
  // Nested clips can only shrink the visible area.
  s.clip = s.hasClip ? ClipRect::Intersect(s.clip, r) : r;
  s.hasClip = true;
  s.clipIndex = list ? list->AddClip(s.clip) : -1;
}

template <class Visit>
void Walk(const GameObject* go, const Affine2& toView, WalkState s, DrawList* list, Visit& visit) {
  if (!go->activeSelf()) return;
  Enter(go, toView, s, list);
  visit(go, toView, s);
  for (Transform* child : go->transform()->children()) {
    const GameObject* cg = child->gameObject();
    // Walk tests this as well; testing here saves a matrix product and a copy of the state for
    // inactive children.
    if (!cg->activeSelf()) continue;
    Walk(cg, toView * LocalMatrix(child), s, list, visit);
  }
}

// Lays out a node and below it. parent: the parent's rectangle as it stands
// once the parent is laid out (null when it has none); nothing below a node
// changes the node's own rectangle, so it is worked out once for all of its
// children instead of each climbing the tree for it.
void LayoutNode(GameObject* go, const Rect* parent) {
  auto* rt = go->GetComponent<RectTransform>();
  if (rt) rt->Sync(parent);
  // Three separate passes, so the order of components on the object does not matter: its own size
  // is settled first, then its children are arranged, then its elements update.
  for (const auto& c : go->components())
    if (auto* self = c->As<ILayoutSelfController>()) {
      auto* b = c->As<Behaviour>();
      if (!b || b->isActiveAndEnabled()) self->SetLayoutSelf();
    }
  for (const auto& c : go->components())
    if (auto* group = c->As<ILayoutGroupController>()) {
      auto* b = c->As<Behaviour>();
      if (!b || b->isActiveAndEnabled()) group->SetLayoutChildren();
    }
  for (const auto& c : go->components())
    if (auto* el = c->As<ICanvasElement>()) {
      auto* b = c->As<Behaviour>();
      if (!b || b->isActiveAndEnabled()) el->CanvasUpdate();
    }
  // Taken after the passes above, since they may have resized this node.
  Rect own;
  if (rt) own = rt->RectWithin(parent);
  // By index: layout does not reorder children, and a copy of the list per node
  // would cost more than the layout of most nodes.
  const auto& children = go->transform()->children();
  for (size_t i = 0; i < children.size(); ++i)
    if (GameObject* child = children[i]->gameObject(); child->activeSelf()) LayoutNode(child, rt ? &own : nullptr);
}

}  // namespace

Canvas::Canvas() : _creationIndex(g_nextCanvas++) { _wantsFrameCalls = false; }

Canvas::~Canvas() {
  // Covers a canvas destroyed while still registered; after OnDisable the flag is false and
  // nothing is removed twice.
  if (_registered)
    if (RenderWorld* w = RenderWorld::Find()) w->RemoveOverlay(this);
}

// A canvas above counts even when it is disabled, so the one below does not become a root in its
// place.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* found = this;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return const_cast<Canvas*>(found);
}

Affine2 Canvas::WorldToView() const {
  const Canvas* root = rootCanvas();
  // Moves the origin to the view's centre and turns y downwards: with a 1280x720 view, (100, 50)
  // relative to the root lands at (740, 310).
  Affine2 flip{1, 0, 0, -1, Camera::kViewWidth / 2, Camera::kViewHeight / 2};
  return flip * root->transform()->WorldMatrix().Inverse();
}

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  RenderWorld::Current().AddOverlay(this);
  _registered = true;
}

void Canvas::OnDisable() {
  if (RenderWorld* w = RenderWorld::Find()) w->RemoveOverlay(this);
  _registered = false;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  RenderWorld* w = RenderWorld::Find();
  if (!w) return out;
  for (OverlayLayer* o : w->SortedOverlays())
    if (auto* c = dynamic_cast<Canvas*>(o); c && c->isRootCanvas()) out.push_back(c);
  return out;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : RootCanvases()) c->LayoutOverlay();
}

namespace {
// Adds a layout's time and lookups to the work counters.
struct CanvasLayoutTimer {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  uint64_t lookups = WorkCounters::Get().componentLookups;
  ~CanvasLayoutTimer() {
    WorkCounters& w = WorkCounters::Get();
    w.layoutSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.layoutLookups += w.componentLookups - lookups;
  }
};
}  // namespace

void Canvas::LayoutOverlay() {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  // Created after the early return, so calls that lay out nothing are not counted.
  CanvasLayoutTimer timer;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();
  rt->_isCanvasRoot = true;
  // Written anew on every layout, so changes made elsewhere to the root's rectangle, rotation or
  // scale do not last.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {Camera::kViewWidth, Camera::kViewHeight};
  rt->anchoredPosition = {Camera::kViewWidth / 2, Camera::kViewHeight / 2};
  transform()->localRotation = 0;
  transform()->localScale = Vec3::One();
  LayoutNode(gameObject(), nullptr);
}

void Canvas::DrawOverlay(DrawContext& ctx) {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  // A copy, because the visitor rewrites alpha and clip for each node and the caller's context
  // must keep its own.
  DrawContext local = ctx;
  local.worldToView = WorldToView();
  Affine2 rootToView = local.worldToView * transform()->WorldMatrix();
  auto visit = [&](const GameObject* go, const Affine2& toView, const WalkState& s) {
    local.alpha = s.alpha;
    local.clip = s.clipIndex;
    bool hideOwnGraphic = false;
    // Hides only graphics on the mask's own object; its children and any Renderer beside it are
    // still drawn.
    if (auto* m = go->GetComponent<Mask>(); m && m->isActiveAndEnabled() && !m->showMaskGraphic) hideOwnGraphic = true;
    for (const auto& c : go->components()) {
      if (auto* g = c->As<Graphic>()) {
        if (g->isActiveAndEnabled() && !hideOwnGraphic) g->DrawGraphic(local, toView);
      } else if (auto* r = c->As<Renderer>()) {
        if (r->isActiveAndEnabled()) r->Draw(local);
      }
    }
  };
  Walk(gameObject(), rootToView, WalkState{}, ctx.list, visit);
}

void Canvas::RaycastGraphics(Vec2 screen, std::vector<Hit>& out) const {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  std::vector<Hit> hits;
  int depth = 0;
  auto visit = [&](const GameObject* go, const Affine2& toView, const WalkState& s) {
    // Counted before the tests below, so depth is the node's place in the walk, not a number of
    // hits. Graphics on one object share it.
    ++depth;
    // Skips this node only. The walk still goes below it, where a group that ignores its parents
    // can accept presses again.
    if (!s.blocksRaycasts) return;
    if (s.hasClip && !s.clip.Contains(screen)) return;
    for (const auto& c : go->components()) {
      auto* g = c->As<Graphic>();
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      // An object scaled to nothing has no inverse matrix, so the point cannot be brought into its
      // coordinates.
      if (std::fabs(toView.Determinant()) < 1e-12f) continue;
      Vec2 local = toView.Inverse().Apply(screen);
      if (g->HitTest(local)) hits.push_back({g, depth});
    }
  };
  Affine2 rootToView = WorldToView() * transform()->WorldMatrix();
  Walk(gameObject(), rootToView, WalkState{}, nullptr, visit);
  // The walk meets the topmost graphic last, hence the reversal. Hits are appended, and what out
  // already held is kept.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) out.push_back(*it);
}

void Canvas::Reflect(Fields<Canvas>& f) { f("sortingOrder", &Canvas::sortingOrder); }
GLASSFALL_COMPONENT(Canvas)

void CanvasGroup::Reflect(Fields<CanvasGroup>& f) {
  f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
      "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
GLASSFALL_COMPONENT(CanvasGroup)

void Mask::Reflect(Fields<Mask>& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }
GLASSFALL_COMPONENT(Mask)
GLASSFALL_COMPONENT(RectMask2D)

}  // namespace engine
