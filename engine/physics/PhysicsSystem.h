// PhysicsSystem: the 2D simulation of one engine. One Box2D world per scene,
// stepped at a fixed 1/60 s in the FixedStep phase (an accumulator over the
// frame time: exactly one step per 1/60 s frame, at most maxStepsPerFrame,
// none while the time scale is 0). Before each step the worlds are brought up
// to date with the scene objects; after it dynamic bodies write their poses
// back and the contacts that began are delivered to the behaviours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class b2Body;
class b2Contact;
class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Scene;
class Transform;

// A Box2D world and the static body of its scene's body-less colliders.
struct PhysicsWorld {
  const Scene* scene = nullptr;
  std::unique_ptr<b2World> world;
  b2Body* ground = nullptr;
  PhysicsWorld();
  ~PhysicsWorld();
};

class PhysicsSystem : public EngineExtension {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The current engine's simulation (created on first use).
  static PhysicsSystem& Get();

  Vec2 gravity() const { return _gravity; }
  void SetGravity(Vec2 g);

  int maxStepsPerFrame = 4;
  int velocityIterations = 8;
  int positionIterations = 3;
  // Off: the frame hook takes no steps (a caller steps with Step()).
  bool autoSimulation = true;

  // One fixed step now: sync, step every world, write poses, deliver contacts.
  void Step();
  // Brings the worlds up to date with the scene objects without stepping.
  void Sync();
  // Steps taken since the engine started.
  int64_t stepCount() const { return _steps; }
  // Bodies of the loaded scenes that are simulated and awake.
  int AwakeBodyCount() const;
  // The world of a scene (made on first use); for tools and measurements.
  b2World* WorldOf(const Scene* scene);
  // Every world, for queries.
  std::vector<PhysicsWorld*> Worlds();
  // Starts the simulation of a scene afresh (between steps): Box2D's results
  // depend on the order in which its bodies, shapes and contacts were made,
  // so a level built after another would otherwise play a little differently
  // from the same level built first. Every body and collider of the scene is
  // made again at the next step, at its pose and with its motion.
  void RenewWorld(const Scene* scene);

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  struct Internals;

  void FrameHook();
  PhysicsWorld* WorldFor(const Scene* scene);
  void PruneWorlds();
  void Register(Rigidbody2D* rb);
  void Unregister(Rigidbody2D* rb);
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void BodiesChanged() { ++_bodiesVersion; }
  b2Body* CreateBody(Rigidbody2D* rb);
  void DestroyBody(Rigidbody2D* rb);
  void SyncBody(Rigidbody2D* rb, double h);
  void SyncCollider(Collider2D* c);
  void ApplyMass(Rigidbody2D* rb);
  void WarnUnsoundShape(Collider2D* c);
  Rigidbody2D* ResolveOwner(Collider2D* c);
  void WriteBack();
  void Deliver();
  void BeginContact(b2Contact* contact);
  void EndContact(b2Contact* contact);

  Vec2 _gravity{0, -9.81f};
  std::vector<std::unique_ptr<PhysicsWorld>> _worlds;
  std::vector<Rigidbody2D*> _bodies;   // enabled and active; null = removed
  std::vector<Collider2D*> _colliders;
  bool _registryHoles = false;
  unsigned _bodiesVersion = 1;
  double _accumulator = 0;
  int64_t _steps = 0;
  int _hook = 0;
  std::unique_ptr<Internals> _in;
  std::shared_ptr<bool> _alive;
};

}  // namespace engine
