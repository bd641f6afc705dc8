// Rigidbody2D: puts its object (and the colliders below it that have no body
// of their own) under 2D physics. Dynamic bodies are moved by the simulation
// and write their pose into the transform after each step; kinematic and
// static bodies follow their transform (a kinematic body is moved by velocity
// toward it, so it pushes and carries what touches it).
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/physics/TransformProbe.h"

class b2Body;

namespace engine {

class PhysicsSystem;
struct PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
  Force,    // applied over the next fixed step (newtons)
  Impulse,  // an instant change of momentum
};

class Rigidbody2D : public Behaviour {
 public:
  // Settings (template fields). Changes take effect at the next step or query.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  // Off: the body stays in place, collides with nothing and gets no events
  // (the ball waits in the pouch like that); its velocity is kept.
  bool simulated = true;
  float mass = 1;            // used unless useAutoMass
  bool useAutoMass = false;  // mass from the colliders' areas and densities
  float gravityScale = 1;
  float drag = 0;            // linear damping
  float angularDrag = 0.05f;
  bool bullet = false;  // continuous collision against other moving bodies too
  bool freezeRotation = false;

  Rigidbody2D();
  ~Rigidbody2D() override;

  // Motion state, read from and written to the simulation directly.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // The body's pose in the world (the transform's until the body exists).
  Vec2 position() const;
  float rotation() const;  // degrees
  Vec2 worldCenterOfMass() const;
  // The mass the simulation uses (1 for a dynamic body without colliders).
  float GetMass() const;
  bool IsAwake() const;
  void WakeUp();
  void Sleep();
  // In the simulation now: active, enabled, simulated and built.
  bool IsSimulating() const;

  static void Reflect(Fields<Rigidbody2D>& f);
  static const char* TypeName(RigidbodyType2D t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  // Builds the body now if the component is in the simulation.
  b2Body* EnsureBody() const;

  bool SystemAlive() const { return _system && _systemAlive && *_systemAlive; }

  b2Body* _body = nullptr;
  PhysicsWorld* _world = nullptr;
  PhysicsSystem* _system = nullptr;
  std::shared_ptr<const bool> _systemAlive;
  int _registryIndex = -1;
  // Motion set before the body existed.
  Vec2 _pendingVelocity;
  float _pendingAngularVelocity = 0;  // degrees per second
  // Settings as last applied to the body.
  RigidbodyType2D _appliedType = RigidbodyType2D::Dynamic;
  float _appliedMass = -1;
  bool _appliedAutoMass = false;
  bool _appliedFreeze = false;
  bool _massDirty = true;
  // Where the body last put its transform, to tell moves by game code from ours.
  TransformProbe _probe;
  float _writtenX = 0, _writtenY = 0, _writtenAngle = 0;
  bool _poseChanged = false;  // the transform was moved by someone else in this sync
  bool _following = false;    // a kinematic body moving toward its transform
  float _targetX = 0, _targetY = 0, _targetAngle = 0;
};

// Body types are written by name in templates ("Dynamic", "Kinematic", "Static").
template <>
struct FieldTraits<RigidbodyType2D> {
  static std::string Name() { return "RigidbodyType2D"; }
  static void Read(RigidbodyType2D& v, const Json& j, LoadContext& ctx);
  static Json Write(const RigidbodyType2D& v, SaveContext&);
  static void Copy(const RigidbodyType2D& s, RigidbodyType2D& d, CloneContext&) { d = s; }
};

}  // namespace engine
