/*
 * A component that fronts a Box2D body made and destroyed by the PhysicsSystem. Enabling registers
 * it with the system, and the body may appear only at a later sync. Until then velocities wait in
 * pending fields and the pose is read from the transform, while forces, mass and sleep calls go
 * through EnsureBody, which syncs first. Angles are degrees on this side and radians in Box2D, and
 * motion input that is not finite is turned away before it gets there.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A motion that is not a number would poison the simulation (and trip Box2D's
// assertions): it is refused with a warning.
bool Refuse(const Rigidbody2D* rb, const char* what) {
  Log::Warning(std::string("Rigidbody2D on '") + rb->gameObject()->name + "': " + what +
               " is not a finite number; ignored");
  // Returning true lets callers chain the finite test, the warning and the early return in one
  // condition.
  return true;
}

PhysicsSystem* ExistingSystem() {
  // Looks the system up instead of calling PhysicsSystem::Get(), which would create it just
  // because a component was constructed or read.
  return Engine::HasCurrent() ? Engine::Current().FindExtension<PhysicsSystem>() : nullptr;
}
}  // namespace

const char* Rigidbody2D::TypeName(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return "Dynamic";
    case RigidbodyType2D::Kinematic: return "Kinematic";
    case RigidbodyType2D::Static: return "Static";
  }
  return "Dynamic";
}

void FieldTraits<RigidbodyType2D>::Read(RigidbodyType2D& v, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Names are compared with TypeName, which Write uses too, so both directions share one
    // spelling.
    for (auto t : {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic, RigidbodyType2D::Static})
      if (s == Rigidbody2D::TypeName(t)) {
        v = t;
        return;
      }
    ctx.Fail("expected \"Dynamic\", \"Kinematic\" or \"Static\", found \"" + s + "\"");
  }
  // The range is checked first because the cast itself accepts numbers that name no type.
  if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 2) {
    v = static_cast<RigidbodyType2D>(j.get<long long>());
    return;
  }
  ctx.Fail(std::string("expected \"Dynamic\", \"Kinematic\" or \"Static\", found ") + detail::JsonTypeName(j));
}

Json FieldTraits<RigidbodyType2D>::Write(const RigidbodyType2D& v, SaveContext&) { return Rigidbody2D::TypeName(v); }

void Rigidbody2D::Reflect(Fields<Rigidbody2D>& f) {
  f("bodyType", &Rigidbody2D::bodyType)("simulated", &Rigidbody2D::simulated)("mass", &Rigidbody2D::mass, {0, physics_limits::kMaxMass})(
      "useAutoMass", &Rigidbody2D::useAutoMass)("gravityScale", &Rigidbody2D::gravityScale)("drag", &Rigidbody2D::drag)(
      "angularDrag", &Rigidbody2D::angularDrag)("bullet", &Rigidbody2D::bullet)("freezeRotation",
                                                                              &Rigidbody2D::freezeRotation);
}
GLASSFALL_COMPONENT(Rigidbody2D)

Rigidbody2D::Rigidbody2D() {
  _wantsFrameCalls = false;
  // A new body may take over colliders that were on the scene's static body.
  if (PhysicsSystem* s = ExistingSystem()) s->BodiesChanged();
}

Rigidbody2D::~Rigidbody2D() {
  // Once the system is gone its worlds, and the bodies in them, are gone too, so there is nothing
  // left to release.
  if (!SystemAlive()) return;
  _system->DestroyBody(this);
  _system->BodiesChanged();
}

void Rigidbody2D::OnEnable() {
  PhysicsSystem& s = PhysicsSystem::Get();
  _system = &s;
  // The system's liveness flag is kept beside the raw pointer so that later calls can tell whether
  // _system may still be used.
  _systemAlive = s._alive;
  s.Register(this);
}

void Rigidbody2D::OnDisable() {
  if (!SystemAlive()) return;
  _system->Unregister(this);
  // Out of the simulation at once, not at the next step: queries and
  // contacts stop seeing it now. The body keeps its motion for reactivation.
  if (_body) _body->SetEnabled(false);
  _following = false;
}

void Rigidbody2D::OnDestroy() {
  if (!SystemAlive()) return;
  _system->DestroyBody(this);
  _system->BodiesChanged();
}

b2Body* Rigidbody2D::EnsureBody() const {
  // Syncs only for a registered component, so a disabled one that never had a body gets null and
  // callers must check. The sync covers every world, not just this body.
  if (!_body && _registryIndex >= 0 && SystemAlive()) _system->Sync();
  return _body;
}

Vec2 Rigidbody2D::velocity() const {
  if (_body) {
    b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return _pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Finite(v) && Refuse(this, "the velocity")) return;
  // Does not force a sync: without a body the value is stored, and velocity() reads it back from
  // there.
  if (_body)
    _body->SetLinearVelocity({v.x, v.y});
  else
    _pendingVelocity = v;
}

float Rigidbody2D::angularVelocity() const {
  return _body ? _body->GetAngularVelocity() * kRad2Deg : _pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond) && Refuse(this, "the angular velocity")) return;
  // The pending value stays in degrees; only the value handed to Box2D is converted, 180 becoming
  // about 3.14.
  if (_body)
    _body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
  else
    _pendingAngularVelocity = degreesPerSecond;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Finite(force) && Refuse(this, "the force")) return;
  b2Body* b = EnsureBody();
  // Unlike a velocity, a force without a body is dropped, not kept for later.
  if (!b) return;
  // An impulse changes the velocity at once, while a force acts over the next step. The true
  // argument wakes a sleeping body, which would otherwise ignore the push.
  if (mode == ForceMode2D::Impulse)
    b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  else
    b->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!(Finite(force) && Finite(worldPoint)) && Refuse(this, "the force or its point")) return;
  b2Body* b = EnsureBody();
  if (!b) return;
  // A push whose line misses the centre of mass also turns the body.
  if (mode == ForceMode2D::Impulse)
    b->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
  else
    b->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!std::isfinite(torque) && Refuse(this, "the torque")) return;
  b2Body* b = EnsureBody();
  if (!b) return;
  if (mode == ForceMode2D::Impulse)
    b->ApplyAngularImpulse(torque, true);
  else
    b->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::position() const {
  // This is the body's origin; the centre of mass can lie elsewhere and has its own getter.
  if (_body) return {_body->GetPosition().x, _body->GetPosition().y};
  return transform()->position().xy();
}

float Rigidbody2D::rotation() const { return _body ? _body->GetAngle() * kRad2Deg : transform()->rotation(); }

Vec2 Rigidbody2D::worldCenterOfMass() const {
  b2Body* b = EnsureBody();
  if (!b) return transform()->position().xy();
  return {b->GetWorldCenter().x, b->GetWorldCenter().y};
}

float Rigidbody2D::GetMass() const {
  b2Body* b = EnsureBody();
  // An automatic mass is not known without a body, so 0 is reported; a set mass is returned as it
  // is.
  if (!b) return useAutoMass ? 0 : mass;
  return b->GetMass();
}

// Only looks, never syncs: without a body the answer is false.
bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (b2Body* b = EnsureBody()) b->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D clears the velocities and pending forces of a body put to sleep this way, so waking it
  // does not resume the old motion.
  if (b2Body* b = EnsureBody()) b->SetAwake(false);
}

// OnDisable keeps the body but switches it off, so having a body is not enough to count as
// simulating.
bool Rigidbody2D::IsSimulating() const { return _body && _body->IsEnabled() && _registryIndex >= 0; }

}  // namespace engine
