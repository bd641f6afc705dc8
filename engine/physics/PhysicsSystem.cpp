/*
 * Mirrors rigidbodies and colliders into one Box2D world per scene, steps the worlds at a fixed
 * rate and carries the results back. A step has a set order: Sync brings component and transform
 * edits into Box2D, the worlds advance, WriteBack copies moved poses to the transforms, and
 * Deliver calls the contact handlers. The listener only queues contacts, because bodies and
 * fixtures may not change while a world is locked. The values last applied or written are kept on
 * the components, so unchanged ones cost a comparison and the system's own writes are not taken
 * for edits by the game.
 */
#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonGeometry.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Collision categories: what stays fixed in place, bullets (fast projectiles
// such as the ball), what else moves, and debris. Debris touches only what
// is fixed, bullets and other debris; every other pair collides as Box2D's
// default filter has it.
constexpr uint16 kMovingCategory = 0x0001;
constexpr uint16 kStaticCategory = 0x0002;
constexpr uint16 kBulletCategory = 0x0004;
constexpr uint16 kDebrisCategory = 0x8000;

// Box2D lets a pair collide only if each side's mask accepts the other's category. Narrowing the
// debris mask is therefore enough: a moving body's default mask accepts 0x8000, but debris has
// 0x8006, which does not accept 0x0001.
b2Filter FilterOf(const Collider2D& c, const b2Body& body) {
  b2Filter f;
  f.categoryBits = body.GetType() == b2_staticBody ? kStaticCategory : body.IsBullet() ? kBulletCategory : kMovingCategory;
  // Debris wins over the body's kind: a debris collider on a static or bullet body still gets the
  // debris category.
  if (c.debris) {
    f.categoryBits = kDebrisCategory;
    f.maskBits = kDebrisCategory | kStaticCategory | kBulletCategory;
  }
  return f;
}

// After a body changes type or becomes a bullet, its fixtures change category
// (only those whose filter differs are refiltered).
void RefilterFixtures(b2Body* body) {
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
    if (!c) continue;
    const b2Filter want = FilterOf(*c, *body), have = f->GetFilterData();
    if (want.categoryBits != have.categoryBits || want.maskBits != have.maskBits) f->SetFilterData(want);
  }
}

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  // Reached only by a value outside the enum, which then counts as dynamic.
  return b2_dynamicBody;
}

// The angle in (-pi, pi].
float WrapAngle(float a) {
  constexpr float kTwoPi = 2 * kPi;
  // fmod keeps the sign and leaves less than one turn, so a single correction is enough: 270
  // degrees becomes -90, and exactly -pi becomes pi.
  a = std::fmod(a, kTwoPi);
  if (a > kPi) a -= kTwoPi;
  if (a <= -kPi) a += kTwoPi;
  return a;
}

bool NearlyEqual(const float (&a)[6], const float (&b)[6]) {
  for (int i = 0; i < 6; ++i) {
    // The tolerance grows with the values but not below that for 1: about 1e-5 near zero, about
    // 0.01 near 1000.
    float scale = 1 + std::max(std::fabs(a[i]), std::fabs(b[i]));
    // Written as a negation so that a NaN counts as a difference.
    if (!(std::fabs(a[i] - b[i]) <= 1e-5f * scale)) return false;
  }
  return true;
}

// The element order must match the one in which SyncCollider builds its matrix again from the
// array.
void ToArray(const Affine2& m, float (&out)[6]) {
  out[0] = m.a;
  out[1] = m.b;
  out[2] = m.c;
  out[3] = m.d;
  out[4] = m.tx;
  out[5] = m.ty;
}

// Bodies resting on or against b are woken: a moved kinematic or static body
// would otherwise slide away under sleeping ones.
void WakeTouching(b2Body* b) {
  // The list also holds pairs whose bounding boxes overlap without touching, so close neighbours
  // are woken too.
  for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
    if (ce->other->GetType() == b2_dynamicBody) ce->other->SetAwake(true);
}

bool Finite(float a, float b, float c = 0) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// Box2D asserts (and Debian's build keeps its assertions) on positions that
// are not numbers: such a pose is refused with a warning instead.
void WarnBadPose(Rigidbody2D* rb) {
  Log::Warning("Rigidbody2D on '" + rb->gameObject()->name + "': its transform is not a finite pose; the body stays put");
}

// Settings as Box2D may take them: finite, and damping not negative (it asserts).
float Damping(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
// Zero and negative scales are valid and pass through; only a value that is not finite falls back
// to 1, the world's plain gravity.
float GravityScale(float v) { return std::isfinite(v) ? v : 1; }

// Whether the body's mass stays sound with one more fixture: Box2D recomputes
// a dynamic body's mass when a fixture with density joins it and asserts when
// the rotational inertia about its centre is not a positive float (a huge
// shape, or a small one far from the body's origin, loses it to rounding).
// The same sums as Box2D's, in its order (the new fixture heads the list).
bool MassStaysSound(const b2Body* body, const b2Shape& shape, float density) {
  // Box2D takes no mass from the fixtures of a body that is not dynamic, and a fixture without
  // density adds none.
  if (body->GetType() != b2_dynamicBody || !(density > 0)) return true;
  float mass = 0, inertia = 0;
  b2Vec2 center(0, 0);
  auto add = [&](const b2MassData& md) {
    mass += md.mass;
    center += md.mass * md.center;
    inertia += md.I;
  };
  b2MassData md;
  shape.ComputeMass(&md, density);
  add(md);
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() == 0.0f) continue;
    f->GetMassData(&md);
    add(md);
  }
  // An infinite inertia would pass the comparison below, so overflow is caught first.
  if (!std::isfinite(mass) || !std::isfinite(inertia) || !std::isfinite(center.x) || !std::isfinite(center.y))
    return false;
  if (mass > 0.0f) center *= 1.0f / mass;
  // The sum is about the body's origin; subtracting mass times squared distance moves it to the
  // centre of mass. A disc of mass 1 and radius 0.01 at (100, 0) has 0.00005 of its own beside
  // 10000: the float sum drops it, the difference is 0 and the shape is refused.
  if (inertia > 0.0f && !body->IsFixedRotation()) return inertia - mass * b2Dot(center, center) > 0.0f;
  return true;
}

}  // namespace

// A named namespace: the system's internals hold poses, and a class with
// external linkage may not hold a type of an unnamed namespace.
namespace physics_system_detail {
// The rotation is summed beside the matrix, since an angle read back from a matrix loses whole
// turns: 350 and 20 degrees give 370 here, not 10.
struct WorldPose {
  Affine2 m;
  float rot = 0;  // degrees, the sum of the local rotations (Transform::rotation)
};
}  // namespace physics_system_detail
using physics_system_detail::WorldPose;

struct PhysicsSystem::Internals {
  // Forwards Box2D's callbacks. They come during a step, and EndContact also when a touching
  // fixture or its body is destroyed, which keeps the touching counts right when fixtures are
  // rebuilt.
  class Listener : public b2ContactListener {
   public:
    explicit Listener(PhysicsSystem* s) : _s(s) {}
    void BeginContact(b2Contact* c) override { _s->BeginContact(c); }
    void EndContact(b2Contact* c) override { _s->EndContact(c); }

   private:
    PhysicsSystem* _s;
  };

  // A first touch, copied out in full because the b2Contact may have changed or gone by the time
  // Deliver runs. The colliders are held by handle, so one destroyed in between reads as null.
  struct PendingContact {
    Handle<Collider2D> a, b;
    bool trigger = false;
    int count = 0;
    // Two are enough: a Box2D manifold has at most two points. Only the first count entries are
    // filled.
    Vec2 points[2];
    float separations[2] = {0, 0};
    Vec2 normal;  // from a toward b
    Vec2 velA, velB;
  };

  struct PairHash {
    // The multiplication keeps pairs with equal xor of their addresses from sharing a hash. The
    // order within the pair matters, so callers put the lower address first.
    size_t operator()(const std::pair<const void*, const void*>& p) const {
      auto a = reinterpret_cast<uintptr_t>(p.first), b = reinterpret_cast<uintptr_t>(p.second);
      return std::hash<uintptr_t>()(a * 0x9e3779b97f4a7c15ull ^ b);
    }
  };

  // World matrices of transforms for one sync: each ancestor is computed once,
  // exactly as Transform::WorldMatrix and rotation() compute them.
  struct CacheEntry {
    const Transform* t = nullptr;
    // An entry counts only while this equals Internals::epoch: raising that one number empties the
    // whole cache without visiting its slots.
    uint32_t epoch = 0;
    WorldPose pose;
    bool hasInverse = false;
    Affine2 inverse;
  };
  // Must stay a power of two, because Slot masks with kCacheSize - 1.
  static constexpr size_t kCacheSize = 1024;

  explicit Internals(PhysicsSystem* s) : listener(s) {}

  CacheEntry& Slot(const Transform* t) {
    // The first shift drops low address bits that alignment makes alike, the second mixes in
    // higher ones. Two transforms may share a slot; the later one replaces the earlier, which
    // costs a recomputation but gives no wrong pose, as the pointer is compared.
    return cache[(reinterpret_cast<uintptr_t>(t) >> 4 ^ reinterpret_cast<uintptr_t>(t) >> 14) & (kCacheSize - 1)];
  }
  // Composes the pose from the root down by recursion. It is returned by value, as another lookup
  // may overwrite the slot. Once a transform has been written, the epoch must be raised before it
  // or anything below it is read again, as WriteBack does.
  WorldPose Get(const Transform* t) {
    CacheEntry& e = Slot(t);
    if (e.t == t && e.epoch == epoch) return e.pose;
    Affine2 local = Affine2::TRS(t->localPosition.xy(), t->localRotation, t->localScale.xy());
    WorldPose pose;
    if (const Transform* p = t->parent()) {
      WorldPose pp = Get(p);
      pose.m = pp.m * local;
      pose.rot = pp.rot + t->localRotation;
    } else {
      pose.m = local;
      pose.rot = t->localRotation;
    }
    CacheEntry& slot = Slot(t);  // the parent's lookup may have used the same slot
    slot.t = t;
    slot.epoch = epoch;
    slot.pose = pose;
    slot.hasInverse = false;
    return pose;
  }
  Affine2 Inverse(const Transform* t) {
    Get(t);
    CacheEntry& e = Slot(t);
    // Get stores t after its ancestors, so the slot should hold t here; otherwise the inverse is
    // worked out without the cache.
    if (e.t != t || e.epoch != epoch) return Get(t).m.Inverse();
    // Made on first request and then shared by the bodies under the same parent.
    if (!e.hasInverse) {
      e.inverse = e.pose.m.Inverse();
      e.hasInverse = true;
    }
    return e.inverse;
  }
  // The probe values of t as it stands.
  void Probe(const Transform* t, float (&v)[13]) {
    // The first five values are the transform's own, the next seven its parent's world pose.
    // Comparing these inputs notices a moved ancestor without composing the transform's own
    // matrix.
    v[0] = t->localPosition.x;
    v[1] = t->localPosition.y;
    v[2] = t->localRotation;
    v[3] = t->localScale.x;
    v[4] = t->localScale.y;
    if (const Transform* p = t->parent()) {
      WorldPose pp = Get(p);
      v[5] = pp.m.a, v[6] = pp.m.b, v[7] = pp.m.c, v[8] = pp.m.d, v[9] = pp.m.tx, v[10] = pp.m.ty;
      v[11] = pp.rot;
    } else {
      // No parent is recorded as a parent at the identity pose.
      v[5] = 1, v[6] = 0, v[7] = 0, v[8] = 1, v[9] = 0, v[10] = 0, v[11] = 0;
    }
    v[12] = 0;
  }

  Listener listener;
  std::array<CacheEntry, kCacheSize> cache{};
  // Starts at 1 so that blank entries, which have epoch 0, are out of date.
  uint32_t epoch = 1;
  std::vector<PendingContact> pending;
  // How many fixture pairs of two colliders touch at present, keyed with the lower address first.
  std::unordered_map<std::pair<const void*, const void*>, int, PairHash> touching;
  // Working lists, cleared rather than freed so that their capacity serves the next step.
  std::vector<Rigidbody2D*> writeParents, writeLeaves;
  std::vector<ColliderShape> shapes;
  // True only while the worlds step; Sync asserts that it is not.
  bool stepping = false;
};

PhysicsWorld::PhysicsWorld() = default;
// Deleting the b2World through its unique_ptr needs the complete type, which is included here.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsSystem::PhysicsSystem() : _in(std::make_unique<Internals>(this)), _alive(std::make_shared<bool>(true)) {
  // The hook captures this, so the destructor has to remove it.
  _hook = Engine::Current().AddHook(FramePhase::FixedStep, [this] { FrameHook(); });
}

PhysicsSystem::~PhysicsSystem() {
  *_alive = false;
  // At shutdown there may be no current engine left to remove the hook from.
  if (Engine::HasCurrent()) Engine::Current().RemoveHook(_hook);
  // Components still holding Box2D objects (none once the scenes are gone) forget them.
  for (Rigidbody2D* rb : _bodies)
    if (rb) rb->_body = nullptr;
  for (Collider2D* c : _colliders)
    if (c) {
      // The fixtures belong to the worlds and go with them below, so the pointers are only
      // dropped, not destroyed one by one.
      c->_fixtures.clear();
      c->_fixtureBody = nullptr;
    }
  // The worlds point to the listener inside _in, so they are destroyed while it still exists.
  _worlds.clear();
}

PhysicsSystem& PhysicsSystem::Get() { return Engine::Current().Extension<PhysicsSystem>(); }

void PhysicsSystem::SetGravity(Vec2 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
    Log::Warning("Physics2D: a gravity that is not a finite vector is ignored");
    return;
  }
  // Kept for the worlds WorldFor makes later.
  _gravity = g;
  for (auto& w : _worlds) {
    w->world->SetGravity({g.x, g.y});
    // Box2D does not move sleeping bodies: one at rest would ignore the new gravity until
    // something touched it.
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
  }
}

// Counts what may still move, awake kinematic bodies included. Null entries are holes left by
// Unregister until the next Sync.
int PhysicsSystem::AwakeBodyCount() const {
  int n = 0;
  for (Rigidbody2D* rb : _bodies)
    if (rb && rb->_body && rb->_body->IsEnabled() && rb->_body->IsAwake() && rb->_body->GetType() != b2_staticBody)
      ++n;
  return n;
}

// Asking makes the world if the scene has none yet.
b2World* PhysicsSystem::WorldOf(const Scene* scene) { return WorldFor(scene)->world.get(); }

std::vector<PhysicsWorld*> PhysicsSystem::Worlds() {
  std::vector<PhysicsWorld*> out;
  // The pointers hold until a world is pruned or renewed; when _worlds grows, only the owning
  // pointers move.
  for (auto& w : _worlds) out.push_back(w.get());
  return out;
}

PhysicsWorld* PhysicsSystem::WorldFor(const Scene* scene) {
  for (auto& w : _worlds)
    if (w->scene == scene) return w.get();
  auto w = std::make_unique<PhysicsWorld>();
  w->scene = scene;
  w->world = std::make_unique<b2World>(b2Vec2{_gravity.x, _gravity.y});
  w->world->SetContactListener(&_in->listener);
  b2BodyDef def;
  def.type = b2_staticBody;
  // The ground carries the colliders that have no Rigidbody2D on their object or above it. It
  // stays at the origin, unrotated, so their world matrices serve as placements, and its empty
  // user data tells it from the bodies of components.
  w->ground = w->world->CreateBody(&def);
  _worlds.push_back(std::move(w));
  return _worlds.back().get();
}

// Drops a scene's world but not its components: the next Sync builds a new world from the
// transforms, and the velocities saved here go into the new bodies.
void PhysicsSystem::RenewWorld(const Scene* scene) {
  auto it = std::find_if(_worlds.begin(), _worlds.end(), [&](const auto& w) { return w->scene == scene; });
  if (it == _worlds.end()) return;
  b2World* world = (*it)->world.get();
  assert(!world->IsLocked() && "worlds are renewed only between steps");
  // Gathered first, because DestroyBody unlinks the very body the loop would step on from.
  std::vector<Rigidbody2D*> bodies;
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)) bodies.push_back(rb);
  for (Rigidbody2D* rb : bodies) {
    b2Vec2 v = rb->_body->GetLinearVelocity();
    float w = rb->_body->GetAngularVelocity();
    DestroyBody(rb);
    rb->_pendingVelocity = {v.x, v.y};
    // Components hold degrees per second and Box2D radians: about 3.14 becomes 180 here, and
    // CreateBody converts it back.
    rb->_pendingAngularVelocity = w * kRad2Deg;
  }
  // The scene's static body goes with the world: its colliders build again.
  for (b2Fixture* f = (*it)->ground->GetFixtureList(); f; f = f->GetNext())
    if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) {
      c->_fixtures.clear();
      c->_fixtureBody = nullptr;
    }
  _worlds.erase(it);
  BodiesChanged();
}

// Worlds of scenes that were unloaded are empty by then (their objects were
// destroyed with them); drop them so a later scene starts afresh.
void PhysicsSystem::PruneWorlds() {
  if (!Engine::HasCurrent()) return;
  auto live = Engine::Current().LiveScenes();
  std::erase_if(_worlds, [&](const std::unique_ptr<PhysicsWorld>& w) {
    // The scene may be gone already, so its pointer is compared and not followed.
    bool isLive = std::find(live.begin(), live.end(), w->scene) != live.end();
    // The one body is the ground. A world with any other body or a ground fixture stays, as
    // components still point into it.
    return !isLive && w->world->GetBodyCount() == 1 && w->ground->GetFixtureList() == nullptr;
  });
}

// ---- registry ---------------------------------------------------------------

void PhysicsSystem::Register(Rigidbody2D* rb) {
  // An index of 0 or more marks a registered component, so a second call does nothing.
  if (rb->_registryIndex >= 0) return;
  rb->_registryIndex = static_cast<int>(_bodies.size());
  _bodies.push_back(rb);
  BodiesChanged();
}

void PhysicsSystem::Unregister(Rigidbody2D* rb) {
  if (rb->_registryIndex < 0) return;
  // A hole is left rather than closing the gap, so the other indices stay right; the next Sync
  // packs the list.
  _bodies[static_cast<size_t>(rb->_registryIndex)] = nullptr;
  rb->_registryIndex = -1;
  _registryHoles = true;
  BodiesChanged();
}

void PhysicsSystem::Register(Collider2D* c) {
  if (c->_registryIndex >= 0) return;
  c->_registryIndex = static_cast<int>(_colliders.size());
  _colliders.push_back(c);
}

void PhysicsSystem::Unregister(Collider2D* c) {
  if (c->_registryIndex < 0) return;
  _colliders[static_cast<size_t>(c->_registryIndex)] = nullptr;
  c->_registryIndex = -1;
  _registryHoles = true;
}

// ---- bodies ------------------------------------------------------------------

b2Body* PhysicsSystem::CreateBody(Rigidbody2D* rb) {
  PhysicsWorld* w = WorldFor(rb->gameObject()->scene());
  // Only position and rotation reach the body. Box2D bodies have no scale, so SyncCollider bakes
  // it into the shapes.
  WorldPose pose = _in->Get(rb->transform());
  b2BodyDef def;
  def.type = ToB2(rb->bodyType);
  def.position = {pose.m.tx, pose.m.ty};
  def.angle = pose.rot * kDeg2Rad;
  if (!Finite(def.position.x, def.position.y, def.angle)) {
    WarnBadPose(rb);
    // A new body has no earlier place to stay in, so it starts at the origin.
    def.position = {0, 0};
    def.angle = 0;
  }
  // Zero unless a velocity was left for the body before it existed, as when it changes worlds.
  def.linearVelocity = {rb->_pendingVelocity.x, rb->_pendingVelocity.y};
  def.angularVelocity = rb->_pendingAngularVelocity * kDeg2Rad;
  def.linearDamping = Damping(rb->drag);
  def.angularDamping = Damping(rb->angularDrag);
  def.gravityScale = GravityScale(rb->gravityScale);
  def.bullet = rb->bullet;
  def.fixedRotation = rb->freezeRotation;
  def.enabled = rb->simulated;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->_body = w->world->CreateBody(&def);
  rb->_world = w;
  rb->_appliedType = rb->bodyType;
  rb->_appliedFreeze = rb->freezeRotation;
  // The fixtures come later in the same Sync, so the mass waits for ApplyMass after them.
  rb->_massDirty = true;
  rb->_following = false;
  rb->_pendingVelocity = {};
  rb->_pendingAngularVelocity = 0;
  // Recorded as already written, so WriteBack leaves the transform alone until the body really
  // moves.
  rb->_writtenX = def.position.x;
  rb->_writtenY = def.position.y;
  rb->_writtenAngle = def.angle;
  float now[13];
  _in->Probe(rb->transform(), now);
  rb->_probe.Set(rb->transform()->parent(), now);
  // Makes SyncCollider work out the placement of this body's colliders again.
  rb->_poseChanged = true;
  return rb->_body;
}

void PhysicsSystem::DestroyBody(Rigidbody2D* rb) {
  if (!rb->_body) return;
  assert(!rb->_world->world->IsLocked() && "bodies change only between steps");
  // Box2D frees the fixtures along with the body, so the colliders must drop their pointers first.
  // With _fixtureBody null, a collider that finds a body again is rebuilt.
  for (b2Fixture* f = rb->_body->GetFixtureList(); f; f = f->GetNext())
    if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) {
      c->_fixtures.clear();
      c->_fixtureBody = nullptr;
    }
  rb->_world->world->DestroyBody(rb->_body);
  rb->_body = nullptr;
  rb->_world = nullptr;
}

// Brings one body in line with its component. An edited transform moves the body at once, except
// for a simulated kinematic body, which gets a target and the velocity that reaches it in one step
// of h.
void PhysicsSystem::SyncBody(Rigidbody2D* rb, double h) {
  const Scene* scene = rb->gameObject()->scene();
  if (rb->_body && rb->_world->scene != scene) {
    // Moved to another scene (kept across loads): the body moves worlds with its motion.
    b2Vec2 v = rb->_body->GetLinearVelocity();
    float w = rb->_body->GetAngularVelocity();
    DestroyBody(rb);
    rb->_pendingVelocity = {v.x, v.y};
    rb->_pendingAngularVelocity = w * kRad2Deg;
  }
  Transform* t = rb->transform();
  if (!rb->_body) {
    CreateBody(rb);
  } else {
    float now[13];
    _in->Probe(t, now);
    // WriteBack puts its own results into the probe, so a mismatch means that something else moved
    // the transform or an ancestor.
    bool changed = !rb->_probe.Matches(t->parent(), now);
    rb->_poseChanged = changed;
    if (changed) {
      rb->_probe.Set(t->parent(), now);
      WorldPose pose = _in->Get(t);
      b2Vec2 p{pose.m.tx, pose.m.ty};
      float angle = pose.rot * kDeg2Rad;
      if (!Finite(p.x, p.y, angle)) {
        WarnBadPose(rb);
      } else if (rb->bodyType == RigidbodyType2D::Kinematic && rb->simulated) {
        rb->_following = true;
        rb->_targetX = p.x;
        rb->_targetY = p.y;
        rb->_targetAngle = angle;
      } else {
        // SetTransform keeps the velocity: a dynamic body that is moved this way flies on as
        // before.
        rb->_body->SetTransform(p, angle);
        rb->_writtenX = p.x;
        rb->_writtenY = p.y;
        rb->_writtenAngle = angle;
        if (rb->simulated) {
          rb->_body->SetAwake(true);
          WakeTouching(rb->_body);
        }
      }
    }
  }
  b2Body* b = rb->_body;
  if (rb->bodyType != rb->_appliedType) {
    // SetType recomputes the mass from the densities, hence the dirty flag, and the collision
    // category depends on the type, hence the refiltering after it.
    b->SetType(ToB2(rb->bodyType));
    RefilterFixtures(b);
    rb->_appliedType = rb->bodyType;
    rb->_massDirty = true;
    rb->_following = false;
  }
  if (b->GetGravityScale() != GravityScale(rb->gravityScale)) b->SetGravityScale(GravityScale(rb->gravityScale));
  if (b->GetLinearDamping() != Damping(rb->drag)) b->SetLinearDamping(Damping(rb->drag));
  if (b->GetAngularDamping() != Damping(rb->angularDrag)) b->SetAngularDamping(Damping(rb->angularDrag));
  if (b->IsBullet() != rb->bullet) {
    // Must come before the refiltering, which reads IsBullet from the body.
    b->SetBullet(rb->bullet);
    RefilterFixtures(b);
  }
  if (rb->freezeRotation != rb->_appliedFreeze) {
    // SetFixedRotation also recomputes the mass from the densities, so the component's own mass
    // has to be applied again.
    b->SetFixedRotation(rb->freezeRotation);
    rb->_appliedFreeze = rb->freezeRotation;
    rb->_massDirty = true;
  }
  if (rb->mass != rb->_appliedMass || rb->useAutoMass != rb->_appliedAutoMass) rb->_massDirty = true;
  if (b->IsEnabled() != rb->simulated) b->SetEnabled(rb->simulated);

  if (rb->_following && rb->simulated && rb->bodyType == RigidbodyType2D::Kinematic) {
    // Move toward the transform by velocity, so the contacts push and carry.
    b2Vec2 p = b->GetPosition();
    float dx = rb->_targetX - p.x, dy = rb->_targetY - p.y;
    // Takes the short way round: from 350 degrees to 10 the difference of -340 becomes +20.
    float da = WrapAngle(rb->_targetAngle - b->GetAngle());
    // Widens with the coordinates, since floats get coarser far out: about 0.01 at 1000.
    float tol = 1e-5f * (1 + std::max(std::fabs(rb->_targetX), std::fabs(rb->_targetY)));
    if (std::fabs(dx) <= tol && std::fabs(dy) <= tol && std::fabs(da) <= 1e-6f) {
      b->SetTransform({rb->_targetX, rb->_targetY}, rb->_targetAngle);
      // Arrived: without this the body would keep its last velocity and drift past the target.
      b->SetLinearVelocity({0, 0});
      b->SetAngularVelocity(0);
      rb->_following = false;
    } else {
      // Distance over step time: 0.1 units with h = 0.02 gives 5 units a second, which a single
      // step covers.
      float inv = static_cast<float>(1.0 / h);
      b->SetLinearVelocity({dx * inv, dy * inv});
      b->SetAngularVelocity(da * inv);
      b->SetAwake(true);
      WakeTouching(b);
    }
  }
}

// Has to run after the colliders are synced: adding a fixture with density makes Box2D recompute
// the mass and lose the one set here. With useAutoMass the value from the densities stands.
void PhysicsSystem::ApplyMass(Rigidbody2D* rb) {
  rb->_massDirty = false;
  rb->_appliedMass = rb->mass;
  rb->_appliedAutoMass = rb->useAutoMass;
  b2Body* b = rb->_body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  if (rb->useAutoMass) return;
  // Past kMaxMass a body's weight overflows a float in Box2D's step (the body goes to infinity).
  float target = std::isfinite(rb->mass) ? std::clamp(rb->mass, 1e-4f, static_cast<float>(physics_limits::kMaxMass)) : 1.0f;
  b2MassData md;
  b->GetMassData(&md);
  bool fromShapes = false;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fromShapes |= f->GetDensity() > 0;
  if (fromShapes && md.mass > 0) {
    // For a given shape the inertia grows with the mass: shapes of mass 2 and inertia 0.5 with a
    // target of 6 give k = 3 and inertia 1.5, while the centre stays.
    float k = target / md.mass;
    md.mass = target;
    md.I *= k;
  } else {
    // Without density there is no spread of mass to scale, so it all sits at the origin. An
    // inertia of 0 means to Box2D that torque does not turn the body.
    md.mass = target;
    md.center = {0, 0};
    md.I = 0;
  }
  // SetMassData asserts as ResetMassData does: inertia lost to rounding leaves a body that does not turn.
  if (md.I > 0.0f && !b->IsFixedRotation() && !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0;
  b->SetMassData(&md);
}

// ---- colliders ---------------------------------------------------------------

Rigidbody2D* PhysicsSystem::ResolveOwner(Collider2D* c) {
  Transform* t = c->transform();
  if (c->_ownerVersion == _bodiesVersion) {
    // A body on the collider's own object is the nearest there can be, so no walk is needed.
    if (c->_owner && c->_owner->gameObject() == c->gameObject()) return c->_owner;
    // Same ancestors as when resolved: same owner.
    size_t i = 0;
    bool same = true;
    for (const Transform* x = t; x; x = x->parent(), ++i) {
      if (i >= c->_chain.size() || c->_chain[i] != x) {
        same = false;
        break;
      }
      if (c->_owner && x == c->_owner->transform()) break;
    }
    if (same && (c->_owner || i == c->_chain.size())) return c->_owner;
  }
  // Walks up to the nearest Rigidbody2D, the collider's own object included, and notes each
  // transform on the way for later comparison.
  c->_chain.clear();
  Rigidbody2D* owner = nullptr;
  for (Transform* x = t; x; x = x->parent()) {
    c->_chain.push_back(x);
    if (auto* rb = x->gameObject()->GetComponent<Rigidbody2D>()) {
      owner = rb;
      break;
    }
  }
  c->_owner = owner;
  c->_ownerVersion = _bodiesVersion;
  return owner;
}

// Keeps the collider's fixtures on the right body. Whatever is baked into them, from shape and
// offset to material, trigger flag and placement, is compared with the last build, and a
// difference rebuilds them all.
void PhysicsSystem::SyncCollider(Collider2D* c) {
  Rigidbody2D* owner = ResolveOwner(c);
  b2Body* target = nullptr;
  bool ownObject = false;
  if (owner) {
    // An owner that is not registered or has no body gives no target: its colliders leave the
    // simulation instead of joining the static ground.
    if (owner->_registryIndex >= 0 && owner->_body) target = owner->_body;
    ownObject = owner->gameObject() == c->gameObject();
  } else {
    target = WorldFor(c->gameObject()->scene())->ground;
  }
  if (!target) {
    c->DestroyFixtures();
    return;
  }
  bool rebuild = c->_fixtureBody != target || c->ShapeFieldsChanged() || !(c->offset == c->_bakedOffset) ||
                 c->isTrigger != c->_bakedTrigger || c->friction != c->_bakedFriction ||
                 c->bounciness != c->_bakedBounciness || c->density != c->_bakedDensity;
  float m[6];
  bool haveMatrix = false;
  // A collider on its body's own object cannot shift against an unmoved body, so the matrix work
  // is skipped. One on a child object may have been moved by itself and is checked each time.
  if (rebuild || !owner || !ownObject || owner->_poseChanged) {
    // The collider's placement in its body's frame (the world, for the static body).
    Affine2 placement;
    if (!owner) {
      placement = _in->Get(c->transform()).m;
    } else {
      WorldPose bp = _in->Get(owner->transform());
      Affine2 cw = ownObject ? bp.m : _in->Get(c->transform()).m;
      // The body's frame is taken without scale, so the scale remains in the placement: a body at
      // (10, 0) scaled by 2 gives its own collider a scaling by 2 and no shift.
      placement = Affine2::TRS({bp.m.tx, bp.m.ty}, bp.rot, {1, 1}).Inverse() * cw;
    }
    ToArray(placement, m);
    haveMatrix = true;
    if (!rebuild) {
      // Bodies move their objects every step: the placement changes by rounding only.
      rebuild = owner ? !NearlyEqual(m, c->_bakedMatrix) : std::memcmp(m, c->_bakedMatrix, sizeof m) != 0;
    }
  }
  if (!rebuild) return;
  c->DestroyFixtures();
  if (!haveMatrix) std::memcpy(m, c->_bakedMatrix, sizeof m);
  Affine2 M{m[0], m[1], m[2], m[3], m[4], m[5]};
  auto& shapes = _in->shapes;
  shapes.clear();
  c->BuildShapes(shapes);
  b2FixtureDef fd;
  // With 0 as the first argument, std::max also turns a NaN into 0.
  fd.friction = std::max(0.0f, c->friction);
  fd.restitution = std::max(0.0f, c->bounciness);
  fd.density = std::max(0.0f, c->density);
  fd.isSensor = c->isTrigger;
  fd.filter = FilterOf(*c, *target);
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  // Mirroring reverses the order in which the corners run round the shape; it is turned back
  // below, or the signed area would have the wrong sign and the shape would be dropped.
  bool mirrored = M.Determinant() < 0;
  for (auto& s : shapes) {
    switch (s.kind) {
      case ColliderShape::Kind::Circle: {
        b2CircleShape shape;
        Vec2 p = M.Apply(s.center);
        // Box2D has no ellipses, so the larger axis scale is used: radius 0.5 scaled by (2, 3)
        // becomes 1.5.
        float k = std::max(std::sqrt(M.a * M.a + M.b * M.b), std::sqrt(M.c * M.c + M.d * M.d));
        shape.m_p = {p.x, p.y};
        shape.m_radius = s.radius * k;
        // The negated comparison also drops a NaN radius. The break skips this shape only; the
        // collider's others are still built.
        if (!(shape.m_radius > 0.5f * b2_linearSlop) || !std::isfinite(p.x) || !std::isfinite(p.y)) break;
        if (!MassStaysSound(target, shape, fd.density)) {
          WarnUnsoundShape(c);
          break;
        }
        fd.shape = &shape;
        // CreateFixture copies the shape, so a local one will do and fd can be used again.
        c->_fixtures.push_back(target->CreateFixture(&fd));
        break;
      }
      case ColliderShape::Kind::Polygon: {
        geometry::Polygon pts;
        pts.reserve(s.points.size());
        for (Vec2 q : s.points) pts.push_back(M.Apply(q));
        if (mirrored) std::reverse(pts.begin(), pts.end());
        // What Box2D would weld or reject as degenerate is dropped here instead.
        pts = geometry::Clean(pts, 0.6f * b2_linearSlop);
        // A polygon with more corners than Box2D takes is left out whole, as is one with too
        // little area.
        if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices) ||
            geometry::SignedArea(pts) < 1e-6f)
          break;
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < pts.size(); ++i) v[i] = {pts[i].x, pts[i].y};
        b2PolygonShape shape;
        shape.Set(v, static_cast<int32>(pts.size()));
        if (!MassStaysSound(target, shape, fd.density)) {
          WarnUnsoundShape(c);
          break;
        }
        fd.shape = &shape;
        c->_fixtures.push_back(target->CreateFixture(&fd));
        break;
      }
      case ColliderShape::Kind::Chain: {
        std::vector<b2Vec2> v;
        for (Vec2 q : s.points) {
          Vec2 p = M.Apply(q);
          if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
          // Box2D asserts on chain points closer than its slop; the factor 1.2 keeps a margin.
          // Each point is measured from the last one kept, so a tight cluster shrinks to its first
          // point.
          if (!v.empty() && b2DistanceSquared(v.back(), {p.x, p.y}) < 1.2f * b2_linearSlop * 1.2f * b2_linearSlop)
            continue;
          v.push_back({p.x, p.y});
        }
        if (v.size() < 2) break;
        // Box2D chains collide from one side only: a chain each way collides from both.
        for (int pass = 0; pass < 2; ++pass) {
          size_t n = v.size();
          // The neighbours beyond the ends continue the end segments straight on, so no corner
          // forms there: for (0, 0) and (1, 0) they are (-1, 0) and (2, 0).
          b2Vec2 prev = v[0] + (v[0] - v[1]), next = v[n - 1] + (v[n - 1] - v[n - 2]);
          b2ChainShape shape;
          shape.CreateChain(v.data(), static_cast<int32>(n), prev, next);
          // Chains have no mass in Box2D, so the mass check is not needed here.
          fd.shape = &shape;
          c->_fixtures.push_back(target->CreateFixture(&fd));
          std::reverse(v.begin(), v.end());
        }
        break;
      }
    }
  }
  // Recorded even if every shape was left out, so an unusable collider is not tried again each
  // step until something about it changes.
  c->_fixtureBody = target;
  c->RememberShapeFields();
  c->_bakedOffset = c->offset;
  c->_bakedTrigger = c->isTrigger;
  c->_bakedFriction = c->friction;
  c->_bakedBounciness = c->bounciness;
  c->_bakedDensity = c->density;
  std::memcpy(c->_bakedMatrix, m, sizeof m);
  if (owner) owner->_massDirty = true;
}

void PhysicsSystem::WarnUnsoundShape(Collider2D* c) {
  // One warning for each collider, however often it is rebuilt.
  if (c->_warnedUnsound) return;
  c->_warnedUnsound = true;
  const TypeInfo* type = c->Type();
  Log::Warning((type ? type->name : std::string("Collider2D")) + " on '" + c->gameObject()->name +
               "': a shape too large, or too small for its distance from its body, for the physics; it is left out");
}

// ---- stepping ------------------------------------------------------------------

void PhysicsSystem::Sync() {
  // Safe to call more than once between steps, since what is already up to date is left alone.
  assert(!_in->stepping && "the simulation is brought up to date between steps only");
  // Closes the holes while keeping the order, then renumbers the components. The loops below rely
  // on it, as they do not test for null.
  if (_registryHoles) {
    std::erase(_bodies, nullptr);
    std::erase(_colliders, nullptr);
    for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->_registryIndex = static_cast<int>(i);
    for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->_registryIndex = static_cast<int>(i);
    _registryHoles = false;
  }
  PruneWorlds();
  // Transforms may have changed since the last sync, so no cached pose is kept.
  ++_in->epoch;
  double h = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 1.0 / 60.0;
  // The order matters: colliders attach to the bodies and read their _poseChanged, and masses
  // depend on the finished fixtures.
  for (Rigidbody2D* rb : _bodies) SyncBody(rb, h);
  for (Collider2D* c : _colliders) SyncCollider(c);
  for (Rigidbody2D* rb : _bodies)
    if (rb->_massDirty) ApplyMass(rb);
}

void PhysicsSystem::FrameHook() {
  if (!autoSimulation) return;
  double dt = Time::deltaTime;
  double h = Time::fixedDeltaTime;
  // Nothing runs while time stands still; the negated tests turn away NaN as well.
  if (!(dt > 0) || !(h > 0)) return;
  _accumulator += dt;
  // A small slack so that a frame of exactly one step never rounds to zero or two.
  int n = static_cast<int>(std::floor(_accumulator / h + 1e-4));
  if (n <= 0) return;
  bool capped = n > maxStepsPerFrame;
  if (capped) n = std::max(0, maxStepsPerFrame);
  // A step granted by the slack can take slightly more time than was saved, which the next test
  // sets back to 0.
  _accumulator -= n * h;
  // Past the cap the time is dropped rather than owed: a slow frame must not snowball.
  if (_accumulator < 0 || capped) _accumulator = 0;
  for (int i = 0; i < n; ++i) Step();
}

void PhysicsSystem::Step() {
  Sync();
  float h = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 1.0f / 60.0f;
  _in->stepping = true;
  for (auto& w : _worlds) w->world->Step(h, velocityIterations, positionIterations);
  _in->stepping = false;
  ++_steps;
  // Poses are written before the handlers run, so these see the objects where the step left them
  // and act on worlds that are no longer locked.
  WriteBack();
  Deliver();
}

void PhysicsSystem::WriteBack() {
  auto& parents = _in->writeParents;
  auto& leaves = _in->writeLeaves;
  parents.clear();
  leaves.clear();
  bool nestedMoved = false;
  for (Rigidbody2D* rb : _bodies) {
    b2Body* b = rb->_body;
    // For a following body the transform leads: writing the body's pose would overwrite the target
    // the game has set.
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody || rb->_following) continue;
    const b2Vec2& p = b->GetPosition();
    float a = b->GetAngle();
    // Exact comparison is intended: a body at rest keeps the same bits and its transform is not
    // touched.
    if (p.x == rb->_writtenX && p.y == rb->_writtenY && a == rb->_writtenAngle) continue;
    bool hasChildren = rb->transform()->childCount() > 0;
    nestedMoved |= hasChildren;
    (hasChildren ? parents : leaves).push_back(rb);
  }
  if (nestedMoved) {
    // A moving body carries its children's transforms along: bodies below it
    // that did not move are put back where their own bodies are.
    leaves.clear();
    for (Rigidbody2D* rb : _bodies) {
      b2Body* b = rb->_body;
      if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody || rb->_following) continue;
      if (rb->transform()->childCount() == 0) leaves.push_back(rb);
    }
  }
  auto write = [this](Rigidbody2D* rb) {
    Transform* t = rb->transform();
    const b2Vec2& p = rb->_body->GetPosition();
    float a = rb->_body->GetAngle();
    if (const Transform* parent = t->parent()) {
      WorldPose pp = _in->Get(parent);
      // Turns the world position into the parent's frame; only x and y are set. The rotation is a
      // difference: a body at 90 degrees under a parent at 30 gets 60.
      Vec2 l = _in->Inverse(parent).Apply({p.x, p.y});
      t->localPosition.x = l.x;
      t->localPosition.y = l.y;
      t->localRotation = a * kRad2Deg - pp.rot;
    } else {
      t->localPosition.x = p.x;
      t->localPosition.y = p.y;
      t->localRotation = a * kRad2Deg;
    }
    rb->_writtenX = p.x;
    rb->_writtenY = p.y;
    rb->_writtenAngle = a;
  };
  if (!parents.empty()) {
    // Bodies with objects below them go first, outermost first, so the
    // bodies inside are placed against their parents' new poses.
    auto depth = [](Rigidbody2D* rb) {
      int d = 0;
      // Depth is the number of ancestors, bodies or not, so an outer body sorts before those
      // inside it.
      for (const Transform* x = rb->transform(); x->parent(); x = x->parent()) ++d;
      return d;
    };
    std::stable_sort(parents.begin(), parents.end(),
                     [&](Rigidbody2D* x, Rigidbody2D* y) { return depth(x) < depth(y); });
    for (Rigidbody2D* rb : parents) {
      // The write before this one moved everything below that body, so cached poses are dropped
      // before the next parent is read.
      ++_in->epoch;
      write(rb);
    }
    // Once more for the last parent. The leaves have no children, so they can share one epoch.
    ++_in->epoch;
  }
  for (Rigidbody2D* rb : leaves) write(rb);
  float now[13];
  for (auto* list : {&parents, &leaves})
    for (Rigidbody2D* rb : *list) {
      // Probed after all writes, when the parents have their final poses; otherwise the next Sync
      // would take these moves for edits and set the bodies again.
      _in->Probe(rb->transform(), now);
      rb->_probe.Set(rb->transform()->parent(), now);
    }
}

// ---- contacts --------------------------------------------------------------------

void PhysicsSystem::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
  if (!ca || !cb || ca == cb) return;
  // Box2D may report the two in either order; sorting them gives begin and end the same key.
  auto key = ca < cb ? std::pair<const void*, const void*>{ca, cb} : std::pair<const void*, const void*>{cb, ca};
  // A collider made of several pieces touches once, however many pieces meet.
  if (_in->touching[key]++ > 0) return;
  Internals::PendingContact p;
  p.a = ca;
  p.b = cb;
  p.trigger = fa->IsSensor() || fb->IsSensor();
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  // A sensor contact has no manifold, so the velocities are then taken at the first body's centre
  // of mass.
  b2Vec2 at = ba->GetWorldCenter();
  if (!p.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    p.count = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < p.count; ++i) {
      p.points[i] = {wm.points[i].x, wm.points[i].y};
      p.separations[i] = wm.separations[i];
    }
    p.normal = {wm.normal.x, wm.normal.y};
    if (p.count > 0) at = wm.points[0];
  }
  // Includes the spin at that point. It is read before Box2D resolves this contact, so it is the
  // velocity of the approach, not of the rebound.
  b2Vec2 va = ba->GetLinearVelocityFromWorldPoint(at), vb = bb->GetLinearVelocityFromWorldPoint(at);
  p.velA = {va.x, va.y};
  p.velB = {vb.x, vb.y};
  _in->pending.push_back(std::move(p));
}

void PhysicsSystem::EndContact(b2Contact* contact) {
  auto* ca = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  if (!ca || !cb || ca == cb) return;
  auto key = ca < cb ? std::pair<const void*, const void*>{ca, cb} : std::pair<const void*, const void*>{cb, ca};
  auto it = _in->touching.find(key);
  // Removed when the last pair of pieces parts, so the next touch counts as a first one again.
  if (it != _in->touching.end() && --it->second <= 0) _in->touching.erase(it);
}

namespace {

// Calls fn on every enabled behaviour of the receiving side: the collider's
// object and, when the body is on another object, the body's object. Stops
// when a handler destroys either party.
template <class Fn>
void SendToSide(Collider2D* self, const Handle<Collider2D>& selfH, const Handle<Collider2D>& otherH, Fn&& fn) {
  // Held by handle, because a handler may destroy the second object before its turn.
  std::vector<Handle<GameObject>> targets{self->gameObject()};
  if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
    targets.push_back(rb->gameObject());
  for (auto& target : targets) {
    if (!target || !selfH || !otherH) return;
    // Listed before any call, as a handler may add or remove components on this object; each is
    // tested again when its turn comes.
    std::vector<Handle<Behaviour>> behaviours;
    for (auto& comp : target->components())
      if (auto* b = comp->As<Behaviour>()) behaviours.push_back(b);
    for (auto& b : behaviours) {
      if (!selfH || !otherH) return;
      if (b && b->isActiveAndEnabled()) fn(b.Get());
    }
  }
}

}  // namespace

void PhysicsSystem::Deliver() {
  if (_in->pending.empty()) return;
  // Taken out first, so contacts that arise while handlers run go into a fresh list and do not
  // disturb this loop.
  auto events = std::move(_in->pending);
  _in->pending.clear();
  for (auto& e : events) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    // Both parties must still be there and enabled when their turn comes:
    // an earlier handler may have destroyed or switched one off.
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    if (e.trigger) {
      for (int side = 0; side < 2; ++side) {
        const Handle<Collider2D>& selfH = side == 0 ? e.a : e.b;
        const Handle<Collider2D>& otherH = side == 0 ? e.b : e.a;
        Collider2D* self = selfH.Get();
        // Tested for each side, since the first side's handlers may have destroyed or switched off
        // the second.
        if (!self || !otherH || !self->gameObject()->activeInHierarchy()) continue;
        SendToSide(self, selfH, otherH, [&](Behaviour* x) { x->OnTriggerEnter2D(otherH.Get()); });
      }
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const Handle<Collider2D>& selfH = side == 0 ? e.a : e.b;
      const Handle<Collider2D>& otherH = side == 0 ? e.b : e.a;
      Collider2D* self = selfH.Get();
      Collider2D* other = otherH.Get();
      if (!self || !other || !self->gameObject()->activeInHierarchy()) continue;
      Collision2D col;
      col.collider = other;
      col.otherCollider = self;
      // A handle, because a handler may destroy this body while its collider lives on; the pointer
      // is fetched again before each call.
      Handle<Rigidbody2D> otherBody = other->attachedRigidbody();
      col.rigidbody = otherBody.Get();
      col.otherRigidbody = self->attachedRigidbody();
      col.gameObject = other->gameObject();
      Vec2 vSelf = side == 0 ? e.velA : e.velB, vOther = side == 0 ? e.velB : e.velA;
      // The other party's motion as seen from the receiver: at rest and hit by something moving at
      // (3, 0), it gets (3, 0), while the other side gets (-3, 0).
      col.relativeVelocity = vOther - vSelf;
      col.contactCount = e.count;
      Vec2 n = side == 0 ? -e.normal : e.normal;  // from the other party toward this one
      for (int i = 0; i < e.count; ++i) col.contacts[static_cast<size_t>(i)] = {e.points[i], n, e.separations[i]};
      SendToSide(self, selfH, otherH, [&](Behaviour* x) {
        col.rigidbody = otherBody.Get();
        x->OnCollisionEnter2D(col);
      });
    }
  }
}

}  // namespace engine
