// Collider2D: the shape of an object for 2D physics, attached to the nearest
// Rigidbody2D at or above its object, or to the static body of its scene.
// World scale applies to the shape. Disabled, it takes no part in contacts,
// events or queries. A collider of the static body that game code moves is
// rebuilt at its new place (a jump that pushes nothing): level parts that
// move and must push or carry what touches them want a kinematic Rigidbody2D.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

// One convex piece, circle or open chain of a collider, in the collider's
// local units (offset applied, scale not yet).
struct ColliderShape {
  enum class Kind { Circle, Polygon, Chain };
  Kind kind = Kind::Polygon;
  Vec2 center;               // circle
  float radius = 0;          // circle
  std::vector<Vec2> points;  // polygon (convex, counter-clockwise, at most 8) or chain
};

// What a template may give a collider or a body. Box2D works in floats: far
// larger sizes or masses lose the precision its mass computation needs and
// trip its assertions, and an outline of many points takes seconds to split
// into convex pieces. Levels are some 30 units wide.
namespace physics_limits {
inline constexpr double kMaxExtent = 1000;       // sizes, radii, offsets, outline points (units)
inline constexpr double kMaxDensity = 1e6;
inline constexpr double kMaxMass = 1e6;
inline constexpr size_t kMaxPolygonPoints = 256;  // split into convex pieces: cost grows steeply with the count
inline constexpr size_t kMaxEdgePoints = 4096;
}  // namespace physics_limits

class Collider2D : public Behaviour {
 public:
  Vec2 offset;
  bool isTrigger = false;
  float friction = 0.4f;
  float bounciness = 0;
  float density = 1;  // for bodies that use auto mass
  // Debris (the pieces of a broken picture): touches only colliders of
  // static bodies, bullets and other debris, so it never pushes, carries or
  // wakes anything else that moves. Read when the collider joins the
  // simulation: set it while its object is inactive.
  bool debris = false;

  Collider2D();
  ~Collider2D() override;

  // The body this collider moves with: the nearest Rigidbody2D at or above
  // its object; null for a collider of the scene's static body.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the collider is in the simulation now (enabled, active, with a shape).
  bool HasShapes() const { return !_fixtures.empty(); }
  // Closest distance from a world point to the collider's shapes (0 inside).
  float Distance(Vec2 worldPoint) const;

  // The fields every collider shares; each collider class's Reflect lists them first.
  template <class T>
  static void ReflectCommon(Fields<T>& f) {
    using namespace physics_limits;
    f("offset", &Collider2D::offset, {-kMaxExtent, kMaxExtent})("isTrigger", &Collider2D::isTrigger)(
        "friction", &Collider2D::friction)("bounciness", &Collider2D::bounciness)("density", &Collider2D::density,
                                                                                 {0, kMaxDensity});
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The collider's pieces in local units; an invalid shape adds nothing.
  virtual void BuildShapes(std::vector<ColliderShape>& out) const = 0;
  // Whether the shape fields changed since they were last remembered.
  virtual bool ShapeFieldsChanged() const = 0;
  virtual void RememberShapeFields() = 0;

 private:
  friend class PhysicsSystem;
  void DestroyFixtures();
  bool SystemAlive() const { return _system && _systemAlive && *_systemAlive; }

  PhysicsSystem* _system = nullptr;
  std::shared_ptr<const bool> _systemAlive;
  std::vector<b2Fixture*> _fixtures;
  b2Body* _fixtureBody = nullptr;
  int _registryIndex = -1;
  bool _warnedUnsound = false;  // a shape was left out of the simulation (said once)
  // The resolved owner, valid while the system's body version and the chain of ancestors match.
  Rigidbody2D* _owner = nullptr;
  unsigned _ownerVersion = 0;
  std::vector<const void*> _chain;
  // Fields and placement the fixtures were built from.
  Vec2 _bakedOffset;
  bool _bakedTrigger = false;
  float _bakedFriction = 0, _bakedBounciness = 0, _bakedDensity = 0;
  float _bakedMatrix[6] = {};
};

}  // namespace engine
