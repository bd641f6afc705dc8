/*
 * Turns the frame's mouse state into calls on UI components. A per-engine UIDriver holds the
 * enabled raycasters and event systems and, from its fixed-step hook, runs Process on the system
 * enabled last. Process asks RaycastAll for the topmost element, walks up from it with HandlerOf
 * to the object that handles the event, and delivers through Execute. _press, _drag and _pointer
 * carry a press from frame to frame until a release, a new press or disabling resets them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The per-engine UI state: raycasters, event systems, and the frame hook.
struct UIDriver : EngineExtension {
  std::vector<GraphicRaycaster*> raycasters;
  std::vector<EventSystem*> systems;
  int hook = 0;
  UIDriver() {
    // Fixed-step phase: after the input of the frame is taken, before every Update.
    hook = Engine::Current().AddHook(FramePhase::FixedStep, [this] { Tick(); });
  }
  void Tick() {
    if (systems.empty() && raycasters.empty()) return;
    EventSystem::current()->Process();
  }
};

// Looks the driver up without creating it, so components torn down when no engine is current can
// still run their cleanup.
UIDriver* FindDriver() { return Engine::HasCurrent() ? Engine::Current().FindExtension<UIDriver>() : nullptr; }

template <class T>
void EraseFrom(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

// The nearest object from go upwards with an enabled component implementing I.
template <class I>
GameObject* HandlerOf(GameObject* go, I** handler = nullptr) {
  // A press on a label inside a button finds no handler on the label and goes on to the button; a
  // disabled component is passed over as if absent.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      auto* h = c->template As<I>();
      if (!h) continue;
      auto* b = c->template As<Behaviour>();
      if (b && !b->isActiveAndEnabled()) continue;
      if (handler) *handler = h;
      return t->gameObject();
    }
  }
  return nullptr;
}

// Calls fn on every enabled component of go implementing I.
template <class I, class Fn>
void Execute(GameObject* go, Fn fn) {
  if (!go) return;
  // Handlers may destroy or disable components while this runs, so targets are gathered as handles
  // first and each is checked again before its call.
  std::vector<Handle<Component>> targets;
  for (const auto& c : go->components())
    if (c->template As<I>()) targets.push_back(c.get());
  for (auto& h : targets) {
    Component* c = h.Get();
    if (!c) continue;
    auto* b = c->As<Behaviour>();
    if (b && !b->isActiveAndEnabled()) continue;
    fn(c->template As<I>());
  }
}

}  // namespace

void EnsureUIDriver() { Engine::Current().Extension<UIDriver>(); }

// ---- raycaster ---------------------------------------------------------------

Canvas* GraphicRaycaster::canvas() const { return gameObject()->GetComponent<Canvas>(); }

void GraphicRaycaster::OnEnable() {
  auto& d = Engine::Current().Extension<UIDriver>();
  // Registered twice, a raycaster would report its hits twice.
  if (std::find(d.raycasters.begin(), d.raycasters.end(), this) == d.raycasters.end()) d.raycasters.push_back(this);
}

void GraphicRaycaster::OnDisable() {
  if (UIDriver* d = FindDriver()) EraseFrom(d->raycasters, this);
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) const {
  Canvas* c = canvas();
  if (!c || !isActiveAndEnabled()) return;
  std::vector<Canvas::Hit> hits;
  c->RaycastGraphics(e.position, hits);
  for (const auto& h : hits) out.push_back({h.graphic->gameObject(), h.graphic, c, c->sortingOrder, h.depth});
}

// ---- event system --------------------------------------------------------------

EventSystem::~EventSystem() {
  if (UIDriver* d = FindDriver()) EraseFrom(d->systems, this);
}

EventSystem* EventSystem::current() {
  UIDriver& d = Engine::Current().Extension<UIDriver>();
  if (!d.systems.empty()) return d.systems.back();
  GameObject* go = GameObject::Create("EventSystem");
  DontDestroyOnLoad(go);
  return go->AddComponent<EventSystem>();
}

void EventSystem::OnEnable() {
  auto& d = Engine::Current().Extension<UIDriver>();
  // Taking it out first moves a system enabled again to the back, where current() looks.
  EraseFrom(d.systems, this);
  d.systems.push_back(this);
}

void EventSystem::OnDisable() {
  if (UIDriver* d = FindDriver()) EraseFrom(d->systems, this);
  Reset();
}

// Forgets the press without telling its object: no OnPointerUp or OnEndDrag is sent from here.
void EventSystem::Reset() {
  _press.Reset();
  _drag.Reset();
  _pointer.pointerPress = _pointer.pointerDrag = nullptr;
  _pointer.dragging = false;
  _pointer.eligibleForClick = false;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) const {
  std::vector<GraphicRaycaster*> casters;
  if (UIDriver* d = FindDriver()) casters = d->raycasters;
  // Topmost canvas first: the one drawn last.
  std::vector<Canvas*> order = Canvas::RootCanvases();
  std::reverse(order.begin(), order.end());
  // Appending canvas by canvas keeps the topmost hit at the front, which is the one Process takes.
  for (Canvas* c : order)
    for (GraphicRaycaster* r : casters)
      if (r->canvas() == c) r->Raycast(e, out);
}

bool EventSystem::IsPointerOverGameObject() {
  Vec2 pos = Input::mousePosition();
  // The answer is kept for this frame and position, so repeated calls cost one raycast; UI changed
  // later in the frame does not alter it.
  if (_overFrame == Time::frameCount && _overPosition == pos) return _overResult;
  Canvas::ForceUpdateCanvases();
  PointerEventData e;
  e.position = pos;
  std::vector<RaycastResult> hits;
  RaycastAll(e, hits);
  _overFrame = Time::frameCount;
  _overPosition = pos;
  _overResult = !hits.empty();
  return _overResult;
}

// Press, drag, release and wheel are handled in this order, so a press and a release reported in
// the same frame can still make a click.
void EventSystem::Process() {
  PointerEventData& e = _pointer;
  Vec2 pos = Input::mousePosition();
  e.delta = pos - e.position;
  e.position = pos;
  // Layout is refreshed for each query, since handlers called earlier in this frame may have moved
  // or removed elements.
  auto topHit = [&]() -> GameObject* {
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    RaycastAll(e, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
  };

  if (Input::GetMouseButtonDown(0)) {
    Reset();
    e.pressPosition = pos;
    // The jump to the place of the press is not a drag movement.
    e.delta = {};
    e.eligibleForClick = true;
    e.used = false;
    GameObject* hit = topHit();
    GameObject* press = HandlerOf<IPointerDownHandler>(hit);
    if (press) {
      e.pointerPress = press;
      Execute<IPointerDownHandler>(press, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
    }
    GameObject* click = HandlerOf<IPointerClickHandler>(hit);
    // A control that handles clicks but not pointer-down still has to hold the press, or the
    // release would find nothing to click.
    if (!press) press = click;
    _press = press;
    _drag = HandlerOf<IDragHandler>(hit);
    e.pointerPress = _press.Get();
    e.pointerDrag = _drag.Get();
  }

  // Without a drag handler at or above the hit, distance does not matter: the click survives if
  // the release is over the same control.
  if (Input::GetMouseButton(0) && _drag) {
    // A distance equal to the threshold counts: with 10, a press at (100, 100) becomes a drag at
    // (106, 108).
    if (!e.dragging && Vec2::Distance(pos, e.pressPosition) >= static_cast<float>(pixelDragThreshold)) {
      e.dragging = true;
      e.pointerDrag = _drag.Get();
      Execute<IBeginDragHandler>(_drag.Get(), [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
      // A drag that belongs to another object (a list under a button) takes the press away.
      if (_press && _press.Get() != _drag.Get()) {
        Execute<IPointerUpHandler>(_press.Get(), [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
        _press.Reset();
      }
      // When press and drag share one object it keeps the press and gets OnPointerUp on release,
      // but no click.
      e.eligibleForClick = false;
    }
    // OnBeginDrag may have destroyed the object, so _drag is tested again. The first OnDrag can
    // come in the frame the drag starts, with that frame's movement alone.
    if (e.dragging && _drag && e.delta != Vec2{})
      Execute<IDragHandler>(_drag.Get(), [&](IDragHandler* h) { h->OnDrag(e); });
  }

  if (Input::GetMouseButtonUp(0)) {
    GameObject* over = topHit();
    GameObject* click = HandlerOf<IPointerClickHandler>(over);
    if (GameObject* press = _press.Get()) {
      e.pointerPress = press;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
      // _press is tested again because OnPointerUp may have destroyed the object.
      if (e.eligibleForClick && click == press && _press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
    }
    if (e.dragging && _drag) Execute<IEndDragHandler>(_drag.Get(), [&](IEndDragHandler* h) { h->OnEndDrag(e); });
    Reset();
  }

  float wheel = Input::mouseScrollDelta();
  if (wheel != 0) {
    e.scrollDelta = wheel;
    GameObject* over = topHit();
    if (GameObject* target = HandlerOf<IScrollHandler>(over))
      Execute<IScrollHandler>(target, [&](IScrollHandler* h) { h->OnScroll(e); });
    // Cleared so that later events do not carry an old wheel step.
    e.scrollDelta = 0;
  }
}

void EventSystem::Reflect(Fields<EventSystem>& f) { f("pixelDragThreshold", &EventSystem::pixelDragThreshold); }
GLASSFALL_COMPONENT(EventSystem)
GLASSFALL_COMPONENT(GraphicRaycaster)

}  // namespace engine
