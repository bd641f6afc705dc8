/*
 * Runs the frame loop and, through it, decides when behaviours are woken, started, updated and
 * destroyed and when routines and timers continue. RunFrame advances Time, then goes through
 * hooks, posted work, starts, updates and scheduled entries before it flushes deferred
 * destruction. Game code called on the way may enable, stop or destroy other objects, so list
 * entries are marked or nulled first and removed later, and pointers are rechecked through alive
 * tokens or handles. The lists carry no lock; other threads hand work over through the dispatcher.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Engine* g_currentEngine = nullptr;
// Waits end within this much of their due time (sums of 1/60 s drift).
constexpr double kTimeSlack = 1e-6;
}  // namespace

// One routine or timer waiting its turn. Entries are held by pointer, so a reference to one stays
// valid when _scheduled grows during a resume.
struct Engine::Scheduled {
  long long id = 0;
  Behaviour* owner = nullptr;
  std::shared_ptr<const bool> ownerAlive;
  bool isRoutine = false;
  Routine::HandleType routine;
  std::function<void()> timer;
  TimeKind kind = TimeKind::Game;
  RoutineWait::Kind waitKind = RoutineWait::Kind::Frame;
  double due = 0;
  // Frame of the last suspension; the normal pass skips the entry until a later frame.
  int suspendedFrame = 0;
  std::function<bool()> until;
  bool dead = false;
  bool running = false;
};

Engine::Engine()
    : _active(std::make_unique<Scene>("Untitled", Scene::Kind::Normal)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Persistent)),
      _templates(std::make_unique<Scene>("Templates", Scene::Kind::TemplateStore)),
      _previous(g_currentEngine) {
  // Engines nest: the newest is current and hands back to _previous when destroyed, so they must
  // end in reverse order of creation.
  g_currentEngine = this;
  Time::deltaTime = Time::unscaledDeltaTime = 0;
  Time::timeScale = 1;
  Time::timeAsDouble = Time::unscaledTimeAsDouble = 0;
  Time::time = Time::unscaledTime = 0;
  Time::frameCount = 0;
}

Engine::~Engine() {
  // Objects go first, while hooks, extensions and Current() are still there for their OnDisable
  // and OnDestroy calls.
  for (Scene* scene : {_active.get(), _persistent.get()}) {
    while (!scene->roots().empty()) DestroyNow(scene->roots().back());
  }
  while (!_templates->roots().empty()) DestroyNow(_templates->roots().back());
  for (auto& s : _scheduled)
    if (s->routine) s->routine.destroy();
  _scheduled.clear();
  _hooks.clear();
  while (!_extensions.empty()) _extensions.pop_back();
  g_currentEngine = _previous;
}

Engine& Engine::Current() {
  assert(g_currentEngine && "no engine is running");
  return *g_currentEngine;
}

bool Engine::HasCurrent() { return g_currentEngine != nullptr; }

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame(1.0 / 60.0);
}

void Engine::RunFrame(double dt) {
  Time::frameCount++;
  Time::unscaledDeltaTime = static_cast<float>(dt);
  // At timeScale 0.5 a dt of 0.02 gives a game delta of 0.01; at 0 game time stands still while
  // real time goes on.
  Time::deltaTime = static_cast<float>(dt * Time::timeScale);
  Time::unscaledTimeAsDouble += dt;
  Time::timeAsDouble += dt * Time::timeScale;
  // The floats are copied from the double sums, so their rounding does not build up over frames.
  Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
  Time::time = static_cast<float>(Time::timeAsDouble);

  RunHooks(FramePhase::BeginFrame);
  _dispatcher.Drain();
  RunStarts();
  RunHooks(FramePhase::FixedStep);
  RunUpdates(false);
  RunScheduled(false);
  RunUpdates(true);
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Render);
  RunScheduled(true);
  RunHooks(FramePhase::EndOfFrame);
  FlushDestroyQueue();
  // Taken out first: an action that calls AtFrameEnd again queues for the next frame's end.
  auto actions = std::move(_frameEndActions);
  _frameEndActions.clear();
  for (auto& a : actions) a();
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
  int id = _nextHookId++;
  _hooks.push_back({id, phase, std::move(fn)});
  return id;
}

void Engine::RemoveHook(int id) {
  // Only emptied here, since RunHooks may be walking the list by index; a RunHooks pass erases it
  // at its end.
  for (auto& h : _hooks)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
  // The size is read each turn, so a hook added for this phase runs in the same pass.
  for (size_t i = 0; i < _hooks.size(); ++i)
    if (_hooks[i].phase == phase && _hooks[i].fn) {
      auto fn = _hooks[i].fn;  // a hook may add hooks
      fn();
    }
  std::erase_if(_hooks, [](const Hook& h) { return !h.fn; });
}

// ---- lifecycle ---------------------------------------------------------

void Engine::RefreshBehaviour(Behaviour* b) {
  // Compares what the flags ask for with _live and makes the calls for the difference, so a
  // repeated refresh does nothing more.
  if (!b->IsAlive() || b->_destroyCalled) return;
  auto alive = b->AliveToken();
  GameObject* go = b->gameObject();
  if (!go->scene() || !go->scene()->IsLive()) return;
  if (go->_activeInHierarchy && !go->_destroying && !b->_awoken) {
    b->_awoken = true;
    go->_hadActiveLife = true;
    b->Awake();
    if (!*alive) return;
  }
  // Worked out after Awake, which may have disabled the behaviour or its object.
  bool want = b->_enabled && go->_activeInHierarchy && !go->_destroying && !b->_destroyCalled;
  if (want && !b->_live) {
    b->_live = true;
    if (b->_wantsFrameCalls) _frameList.push_back(b);
    if (!b->_started && !b->_startQueued) {
      b->_startQueued = true;
      _startList.push_back(b);
    }
    b->OnEnable();
  } else if (!want && b->_live) {
    b->_live = false;
    ForgetBehaviour(b);
    // Disabling stops routines but leaves timers running; destruction stops both.
    StopOwned(b, true, false);
    b->OnDisable();
  }
}

void Engine::ForgetBehaviour(Behaviour* b) {
  if (b->_wantsFrameCalls) {
    // Search from the end: recently enabled behaviours are the ones usually disabled again.
    for (size_t i = _frameList.size(); i-- > 0;)
      if (_frameList[i] == b) {
        // Nulled, not erased: RunUpdates may be walking the list by index.
        _frameList[i] = nullptr;
        _frameListDirty = true;
        break;
      }
  }
  if (b->_startQueued) {
    for (auto& s : _startList)
      if (s == b) s = nullptr;
    b->_startQueued = false;
  }
}

void Engine::ActivationChanged(GameObject* root) {
  // An object without a parent takes its scene's live state as the state above it.
  bool parentActive = root->transform()->parent() ? root->transform()->parent()->gameObject()->_activeInHierarchy
                                                  : (root->scene() && root->scene()->IsLive());
  // First settle every flag of the subtree, then make the calls: a call that
  // changes the hierarchy again sees consistent flags.
  std::vector<Handle<GameObject>> changed;
  std::vector<std::pair<GameObject*, bool>> stack{{root, parentActive}};
  while (!stack.empty()) {
    auto [go, above] = stack.back();
    stack.pop_back();
    bool now = above && go->_activeSelf && !go->_destroying;
    // The starting object is exempt, so its children are visited even when its own flag stays the
    // same.
    if (now == go->_activeInHierarchy && go != root) continue;  // the subtree below is unchanged
    if (now != go->_activeInHierarchy) {
      go->_activeInHierarchy = now;
      changed.push_back(go);
    }
    auto& kids = go->transform()->children();
    // Pushed last to first so that the first child is popped next: parents come before children,
    // siblings in order.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back({kids[i]->gameObject(), now});
  }
  for (auto& h : changed) {
    GameObject* go = h.Get();
    if (!go) continue;
    std::vector<Handle<Behaviour>> behaviours;
    for (auto& c : go->_components)
      if (auto* b = c->As<Behaviour>()) behaviours.push_back(b);
    for (auto& b : behaviours)
      if (b) RefreshBehaviour(b.Get());
  }
}

void Engine::RunStarts() {
  // Behaviours first enabled by a Start join the end of the list and are started in this same
  // pass.
  for (size_t i = 0; i < _startList.size(); ++i) {
    Behaviour* b = _startList[i];
    if (!b) continue;
    _startList[i] = nullptr;
    b->_startQueued = false;
    if (!b->_live || b->_started) continue;
    b->_started = true;
    b->Start();
  }
  _startList.clear();
}

void Engine::CompactLists() {
  if (!_frameListDirty) return;
  std::erase(_frameList, nullptr);
  _frameListDirty = false;
}

void Engine::RunUpdates(bool late) {
  CompactLists();
  size_t n = _frameList.size();  // behaviours enabled during this phase wait for their Start
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _frameList[i];
    // One first enabled during Update is listed by the time of LateUpdate, but without its Start
    // it is still skipped.
    if (!b || !b->_live || !b->_started) continue;
    if (late)
      b->LateUpdate();
    else
      b->Update();
  }
}

// ---- destruction ---------------------------------------------------------

void Engine::QueueDestroy(GameObject* go) {
  if (!go || go->_destroyQueued || go->_destroying) return;
  go->_destroyQueued = true;
  _destroyQueue.push_back(go);
  _destroyQueueAlive.push_back(go->AliveToken());
}

void Engine::QueueDestroy(Component* c) {
  if (!c) return;
  _destroyQueue.push_back(c);
  _destroyQueueAlive.push_back(c->AliveToken());
}

void Engine::FlushDestroyQueue() {
  // Repeats until nothing is left, so objects queued by OnDestroy go in this flush too.
  while (!_destroyQueue.empty()) {
    auto queue = std::move(_destroyQueue);
    auto alive = std::move(_destroyQueueAlive);
    _destroyQueue.clear();
    _destroyQueueAlive.clear();
    for (size_t i = 0; i < queue.size(); ++i) {
      // An earlier entry may have freed this one, for example a parent queued before its child.
      if (!*alive[i]) continue;
      if (auto* go = dynamic_cast<GameObject*>(queue[i]))
        DestroyNow(go);
      else
        DestroyNow(static_cast<Component*>(queue[i]));
    }
  }
}

void Engine::DestroyTree(GameObject* go) {
  // Set before the handlers run: it keeps a nested DestroyNow from entering again and bars the
  // object from becoming active.
  go->_destroying = true;
  std::vector<Handle<GameObject>> kids;
  for (Transform* c : go->transform()->children()) kids.push_back(c->gameObject());
  // Children go first, so their OnDestroy runs before the parent's.
  for (auto& k : kids)
    if (k && !k->_destroying) DestroyTree(k.Get());
  std::vector<Handle<Behaviour>> behaviours;
  for (auto& c : go->_components)
    if (auto* b = c->As<Behaviour>()) behaviours.push_back(b);
  for (auto& h : behaviours) {
    Behaviour* b = h.Get();
    if (!b || b->_destroyCalled) continue;
    if (b->_live) {
      b->_live = false;
      ForgetBehaviour(b);
      b->OnDisable();
      if (!h) continue;
    }
    b->_destroyCalled = true;
    // OnDestroy is paired with Awake: a behaviour that never woke goes without it.
    if (b->_awoken) b->OnDestroy();
    if (h) StopOwned(b, true, true);
  }
}

void Engine::DestroyNow(GameObject* go) {
  if (!go || go->_destroying) return;
  auto alive = go->AliveToken();
  DestroyTree(go);
  if (!*alive) return;
  // Collect the subtree as it stands now (handlers may have re-parented things).
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
  }
  go->transform()->DetachFromParent();
  std::vector<std::unique_ptr<GameObject>> owned;
  for (GameObject* g : subtree) {
    // Parent and child links are cut across the subtree before the first object is freed, so no
    // destructor can follow one to an object already gone.
    g->transform()->_children.clear();
    g->transform()->_parent = nullptr;
    if (g->scene()) owned.push_back(g->scene()->Release(g));
  }
  owned.clear();
}

void Engine::DestroyNow(Component* c) {
  if (!c || !c->IsAlive()) return;
  assert(dynamic_cast<Transform*>(c) == nullptr && "a Transform goes with its object");
  // Covers builds that compile the assert out: the request is then ignored.
  if (dynamic_cast<Transform*>(c)) return;
  auto alive = c->AliveToken();
  if (auto* b = c->As<Behaviour>()) {
    if (b->_live) {
      b->_live = false;
      ForgetBehaviour(b);
      b->OnDisable();
      if (!*alive) return;
    }
    if (!b->_destroyCalled) {
      // Marked first, so a nested destroy from inside OnDestroy does not call it again.
      b->_destroyCalled = true;
      if (b->_awoken) b->OnDestroy();
      if (!*alive) return;
    }
    StopOwned(b, true, true);
  }
  c->gameObject()->RemoveComponent(c);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  // Whole trees move: asking for a child takes its root and everything below it along.
  GameObject* root = go->transform()->root()->gameObject();
  if (root->scene() == _persistent.get() || !root->scene() || !root->scene()->IsLive()) return;
  root->scene()->RemoveRoot(root);
  Scene::Transfer(root, _persistent.get());
  _persistent->AddRoot(root);
}

void Engine::ReplaceActiveScene(const std::string& name, const std::function<void()>& build) {
  while (!_active->roots().empty()) DestroyNow(_active->roots().back());
  // The old scene stays current while its objects are destroyed; build then finds the new, empty
  // one.
  _active = std::make_unique<Scene>(name, Scene::Kind::Normal);
  if (build) build();
}

void Engine::ApplicationPause(bool paused) {
  for (Scene* scene : LiveScenes()) {
    std::vector<Handle<Behaviour>> all;
    scene->ForEachObject([&](GameObject* go) {
      for (auto& c : go->components())
        if (auto* b = c->As<Behaviour>(); b && b->isActiveAndEnabled()) all.push_back(b);
    });
    for (auto& b : all)
      if (b) b->OnApplicationPause(paused);
  }
}

// ---- routines and timers ---------------------------------------------------

RoutineId Engine::StartRoutine(Behaviour* owner, Routine routine) {
  // With an inactive or disabled owner the routine is not scheduled and the caller gets a default
  // id.
  if (!routine || !owner->isActiveAndEnabled()) return {};
  auto s = std::make_unique<Scheduled>();
  s->id = _nextRoutineId++;
  s->owner = owner;
  s->ownerAlive = owner->AliveToken();
  s->isRoutine = true;
  s->routine = routine.Release();
  RoutineId id{s->id};
  Scheduled* raw = s.get();
  // Listed before it first runs, so it can already be stopped from within.
  _scheduled.push_back(std::move(s));
  // Runs at once until its first wait, like a direct call.
  Resume(*raw);
  return id;
}

RoutineId Engine::StartTimer(Behaviour* owner, double delay, TimeKind kind, std::function<void()> fn) {
  auto s = std::make_unique<Scheduled>();
  s->id = _nextRoutineId++;
  s->owner = owner;
  s->ownerAlive = owner->AliveToken();
  s->timer = std::move(fn);
  s->kind = kind;
  s->waitKind = kind == TimeKind::Game ? RoutineWait::Kind::GameSeconds : RoutineWait::Kind::RealSeconds;
  // Unlike routines, timers may start on a disabled owner. A 2 s game timer set at game time 10 is
  // due at 12.
  s->due = (kind == TimeKind::Game ? Time::timeAsDouble : Time::unscaledTimeAsDouble) + delay;
  // Holds even a zero delay back to the next frame.
  s->suspendedFrame = Time::frameCount;
  RoutineId id{s->id};
  _scheduled.push_back(std::move(s));
  return id;
}

void Engine::StopRoutine(RoutineId id) {
  // Only a mark: a routine that stops itself runs on to its next wait and is dropped later.
  for (auto& s : _scheduled)
    if (s->id == id.value) s->dead = true;
}

void Engine::StopOwned(const Behaviour* owner, bool routines, bool timers) {
  for (auto& s : _scheduled)
    if (s->owner == owner && ((s->isRoutine && routines) || (!s->isRoutine && timers))) s->dead = true;
}

size_t Engine::RunningRoutines() const {
  return static_cast<size_t>(std::count_if(_scheduled.begin(), _scheduled.end(),
                                           [](auto& s) { return !s->dead && *s->ownerAlive; }));
}

// Resumes a routine and records what it waits for next; false when it ended.
bool Engine::Resume(Scheduled& s) {
  s.running = true;
  s.routine.resume();
  s.running = false;
  if (s.routine.done()) {
    s.dead = true;
    return false;
  }
  RoutineWait& w = s.routine.promise().wait;
  s.waitKind = w.kind;
  s.suspendedFrame = Time::frameCount;
  // Counted from the current frame's time, not from the previous due time, so a late resume pushes
  // later waits back.
  if (w.kind == RoutineWait::Kind::GameSeconds) s.due = Time::timeAsDouble + w.seconds;
  if (w.kind == RoutineWait::Kind::RealSeconds) s.due = Time::unscaledTimeAsDouble + w.seconds;
  s.until = std::move(w.until);
  return true;
}

void Engine::RunScheduled(bool endOfFrame) {
  // Entries added during this pass wait for a later one.
  size_t n = _scheduled.size();
  for (size_t i = 0; i < n; ++i) {
    Scheduled& s = *_scheduled[i];
    if (s.dead || !*s.ownerAlive) {
      s.dead = true;
      continue;
    }
    bool ready = false;
    if (endOfFrame) {
      // No frame check here: a routine that reaches this wait in the normal pass resumes at the
      // end of the same frame.
      ready = s.isRoutine && s.waitKind == RoutineWait::Kind::EndOfFrame;
    } else if (s.suspendedFrame < Time::frameCount) {
      switch (s.waitKind) {
        case RoutineWait::Kind::Frame: ready = true; break;
        case RoutineWait::Kind::GameSeconds: ready = Time::timeAsDouble + kTimeSlack >= s.due; break;
        case RoutineWait::Kind::RealSeconds: ready = Time::unscaledTimeAsDouble + kTimeSlack >= s.due; break;
        case RoutineWait::Kind::Until: ready = !s.until || s.until(); break;
        case RoutineWait::Kind::EndOfFrame: break;
      }
    }
    if (!ready) continue;
    if (s.isRoutine) {
      Resume(*_scheduled[i]);
    } else {
      // A timer fires once, and is already dead while its function runs.
      s.dead = true;
      auto fn = std::move(s.timer);
      if (fn) fn();
    }
  }
  // Drop what ended; a routine frame is freed only here, never while it runs.
  std::vector<std::unique_ptr<Scheduled>> keep;
  keep.reserve(_scheduled.size());
  for (auto& s : _scheduled) {
    if (s->dead || !*s->ownerAlive) {
      // Destroying a coroutine while it executes is undefined, so its entry is kept for a later
      // pass.
      if (s->running) {
        keep.push_back(std::move(s));
        continue;
      }
      if (s->routine) s->routine.destroy();
    } else {
      keep.push_back(std::move(s));
    }
  }
  _scheduled = std::move(keep);
}

// ---- free helpers -----------------------------------------------------------

void Destroy(GameObject* go) {
  // Null is dropped before Current() is asked, so that case needs no engine. Destruction waits for
  // the end of the frame.
  if (go) Engine::Current().QueueDestroy(go);
}
void Destroy(Component* c) {
  if (c) Engine::Current().QueueDestroy(c);
}
void DestroyImmediate(GameObject* go) {
  // Acts at once instead of at the frame's end, so pointers into the object's subtree must not be
  // used afterwards.
  if (go) Engine::Current().DestroyNow(go);
}
void DestroyImmediate(Component* c) {
  if (c) Engine::Current().DestroyNow(c);
}
void DontDestroyOnLoad(GameObject* go) {
  if (go) Engine::Current().DontDestroyOnLoad(go);
}

}  // namespace engine
