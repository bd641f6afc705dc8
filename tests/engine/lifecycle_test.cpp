/*
 * Checks the order in which behaviour callbacks run, when deferred and immediate destruction take
 * effect, and how handles, searches, scene replacement, pausing and time respond. Recorder writes
 * "id.Callback" to the shared log and then runs an optional hook, so a test can act from inside a
 * callback and compare the log afterwards. The fixture empties the log before a test; several
 * tests clear it again after a warm-up frame, so that only later events count. Whole-log
 * comparisons pin the order, and std::count pins just the number of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Kept outside the recorders because several tests read it after the recorder that wrote to it is
// gone.
std::vector<std::string> g_log;
std::string g_nextId = "r";  // the id the next Recorder takes (its Awake may run inside AddComponent)

class Recorder : public Behaviour {
 public:
  // Read once, at construction: changing g_nextId later does not rename a recorder that already
  // exists.
  std::string id = g_nextId;
  // onAwake can only take effect on an object that is inactive when the component is added; on an
  // active one Awake has run before the caller gets the pointer to set it.
  std::function<void(Recorder*)> onAwake, onStart, onUpdate, onDisable, onDestroy;
  void Awake() override {
    // Logged before the hook runs, so whatever the hook triggers lands after this entry.
    g_log.push_back(id + ".Awake");
    if (onAwake) onAwake(this);
  }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override {
    g_log.push_back(id + ".Start");
    if (onStart) onStart(this);
  }
  void Update() override {
    g_log.push_back(id + ".Update");
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override {
    g_log.push_back(id + ".OnDisable");
    if (onDisable) onDisable(this);
  }
  void OnDestroy() override {
    g_log.push_back(id + ".OnDestroy");
    if (onDestroy) onDestroy(this);
  }
  std::function<void(Recorder*)> onPause;
  void OnApplicationPause(bool paused) override {
    g_log.push_back(id + (paused ? ".Pause" : ".Resume"));
    if (onPause) onPause(this);
  }
};

class LifecycleTest : public testsupport::EngineFixture {
 protected:
  LifecycleTest() { g_log.clear(); }
  // Also restores the default id if an exception left Make before its own reset.
  ~LifecycleTest() override { g_nextId = "r"; }
  Recorder* Make(const std::string& id, Transform* parent = nullptr) {
    // Must come before AddComponent, which constructs the recorder and may log its Awake at once.
    g_nextId = id;
    auto* r = GameObject::Create(id, parent)->AddComponent<Recorder>();
    g_nextId = "r";
    return r;
  }
};

TEST_F(LifecycleTest, FirstFrameOrderIsAwakeEnableStartUpdateLate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  RunFrames(2);
  // Seven entries for two frames: five for the first, then only Update and LateUpdate, since Start
  // runs once.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                             "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  RunFrames(1);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  // Both calls happen inside SetActive, with no frame run; Start is absent because it waits for
  // one.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.Awake"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.OnEnable"), 2);
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButGetsNoEnableOrUpdate) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  // Disabled before the first activation, so the log shows that Awake depends on the object being
  // active, not on the enabled flag.
  r->SetEnabled(false);
  go->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", parent->transform());
  RunFrames(1);
  g_log.clear();
  parent->gameObject()->SetActive(false);
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  EXPECT_TRUE(child->gameObject()->activeSelf());
  // Parent first here, the reverse of the child-first order used when objects are destroyed.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  RunFrames(1);
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(LifecycleTest, CreatedDuringUpdateStartsNextFrame) {
  Recorder* a = Make("a");
  bool spawned = false;
  a->onUpdate = [&](Recorder*) {
    // Without the flag a new "b" would appear in each later frame and spoil the second log.
    if (!spawned) {
      spawned = true;
      Make("b");
    }
  };
  RunFrames(1);
  // b wakes inside a's Update, yet gets no Start, Update or LateUpdate in that frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake",
                                             "b.OnEnable", "a.LateUpdate"}));
  g_log.clear();
  RunFrames(1);
  // b.Start comes before a.Update too: pending starts run ahead of the frame's updates.
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndChildrenFirst) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", p->transform());
  RunFrames(1);
  g_log.clear();
  // Handles, because the raw pointers dangle once the frame has ended.
  Handle<Recorder> hp = p, hc = c;
  p->onUpdate = [](Recorder* self) { Destroy(self->gameObject()); };
  RunFrames(1);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  // The doomed objects still finish their updates, and the child is fully torn down before its
  // parent.
  std::vector<std::string> expect{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                  "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"};
  EXPECT_EQ(g_log, expect);
}

TEST_F(LifecycleTest, DestroyImmediateInsideCallbacksIsSafe) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  Handle<Recorder> hb = b;
  a->onUpdate = [&](Recorder* self) {
    // a updates first, so b dies before its turn in the same frame and must be skipped by the
    // running loop.
    if (hb) DestroyImmediate(hb->gameObject());
    DestroyImmediate(self->gameObject());
  };
  // The extra frames would show a second update or destroy of a.
  RunFrames(3);
  EXPECT_FALSE(hb);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.Update"), 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.OnDestroy"), 1);
}

// Destroys its object as it wakes, as a second copy of a kept-once object does.
class DestroysItselfOnAwake : public Behaviour {
 public:
  void Awake() override { DestroyImmediate(gameObject()); }
};

TEST_F(LifecycleTest, AddComponentWhoseAwakeDestroysItsObjectReturnsNull) {
  // A raw pointer could not be checked afterwards: the object is gone before AddComponent returns.
  Handle<GameObject> go = GameObject::Create("copy");
  EXPECT_EQ(go->AddComponent<DestroysItselfOnAwake>(), nullptr);
  EXPECT_FALSE(go);
  RunFrames(1);
}

TEST_F(LifecycleTest, DisablingASiblingInsideOnDisableDoesNotRepeatCalls) {
  Recorder* p = Make("p");
  Recorder* c1 = Make("c1", p->transform());
  Recorder* c2 = Make("c2", p->transform());
  // Deactivating p reaches c1 first; its hook disables c2, which must not get a second OnDisable
  // when its own turn comes.
  c1->onDisable = [c2](Recorder*) { c2->SetEnabled(false); };
  RunFrames(1);
  g_log.clear();
  p->gameObject()->SetActive(false);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c2.OnDisable"), 1);
  p->gameObject()->SetActive(true);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c2.OnEnable"), 0);  // still disabled by c1
}

TEST_F(LifecycleTest, AwakeThatDeactivatesItsObjectSkipsEnable) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->onAwake = [](Recorder* self) { self->gameObject()->SetActive(false); };
  go->SetActive(true);
  // The hook switched the object off before OnEnable was due, so neither OnEnable nor OnDisable is
  // logged.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
}

TEST_F(LifecycleTest, HandlesOfDestroyedObjectsReadNull) {
  GameObject* go = GameObject::Create("a");
  Handle<GameObject> h = go;
  Handle<Transform> ht = go->transform();
  EXPECT_TRUE(h);
  DestroyImmediate(go);
  EXPECT_FALSE(h);
  EXPECT_FALSE(ht);
  EXPECT_EQ(h.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesObject) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Destroy(r);
  // Destroy waits for the end of the frame, so the component can still be found here.
  EXPECT_NE(go->GetComponent<Recorder>(), nullptr);
  RunFrames(1);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.OnDestroy"), 1);
}

TEST_F(LifecycleTest, FindsOnlyActiveObjectsByTagInTreeOrder) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  GameObject* c = GameObject::Create("c");
  a->tag = b->tag = c->tag = "pig";
  c->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("pig"), (std::vector<GameObject*>{a, b}));
  a->SetActive(false);
  // b is still active by its own flag, but its inactive parent hides it from the search.
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("pig").empty());
  EXPECT_EQ(GameObject::FindWithTag("nothing"), nullptr);
}

TEST_F(LifecycleTest, ComponentSearchHonoursInactiveFlag) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  auto* r = b->AddComponent<Recorder>();
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), r);
  // The upward search starts at the object itself, so it returns b's Transform and not a's.
  EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneReplacement) {
  Recorder* keep = Make("keep");
  Recorder* lose = Make("lose");
  DontDestroyOnLoad(keep->gameObject());
  Handle<Recorder> hk = keep, hl = lose;
  engine->ReplaceActiveScene("Next", nullptr);
  EXPECT_TRUE(hk);
  // Gone as soon as the call returns; no frame is needed.
  EXPECT_FALSE(hl);
  EXPECT_EQ(keep->gameObject()->scene(), engine->PersistentScene());
}

TEST_F(LifecycleTest, PauseReachesEveryActiveEnabledBehaviourPersistentOnesToo) {
  Recorder* a = Make("a");
  Recorder* off = Make("off");
  off->SetEnabled(false);
  Recorder* hidden = Make("hidden");
  hidden->gameObject()->SetActive(false);
  Recorder* kept = Make("kept");
  DontDestroyOnLoad(kept->gameObject());
  Recorder* doomed = Make("doomed");
  // A handler that destroys a behaviour not yet told: it is skipped, never touched.
  a->onPause = [doomed](Recorder*) { DestroyImmediate(doomed->gameObject()); };
  RunFrames(1);
  g_log.clear();
  engine->ApplicationPause(true);
  // off and hidden are never told, and doomed logs its teardown but no Pause.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Pause", "doomed.OnDisable", "doomed.OnDestroy", "kept.Pause"}));
  // The hook holds a pointer to doomed, now destroyed, and resuming calls the same hook, so it
  // must go first.
  a->onPause = nullptr;
  g_log.clear();
  engine->ApplicationPause(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Resume", "kept.Resume"}));
}

TEST_F(LifecycleTest, TimeAdvancesByFixedFrames) {
  RunFrames(60);
  EXPECT_EQ(Time::frameCount, 60);
  EXPECT_NEAR(Time::timeAsDouble, 1.0, 1e-9);
  Time::timeScale = 0.5f;
  RunFrames(60);
  // 60 frames at half speed add 0.5 s of scaled time, while the unscaled clock gains a full
  // second.
  EXPECT_NEAR(Time::timeAsDouble, 1.5, 1e-9);
  EXPECT_NEAR(Time::unscaledTimeAsDouble, 2.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.5f / 60);
}

}  // namespace
