/*
 * Links colliders to the physics system and turns the fields of each collider kind into shape
 * pieces. Enabling registers the collider with the system; disabling unregisters it and destroys
 * its fixtures, and teardown does so again for whatever is left. Each BuildShapes appends pieces
 * in local units with the offset already added, and appends nothing when the fields describe no
 * usable shape.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/PolygonGeometry.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D() { _wantsFrameCalls = false; }

// Fixtures live in memory owned by their Box2D world, so they are touched only while the system's
// alive flag still holds.
Collider2D::~Collider2D() {
  if (SystemAlive()) DestroyFixtures();
}

void Collider2D::OnEnable() {
  PhysicsSystem& s = PhysicsSystem::Get();
  _system = &s;
  // A shared copy of the flag stays readable after the system itself is gone, which is what lets
  // SystemAlive avoid following _system then.
  _systemAlive = s._alive;
  _ownerVersion = 0;  // resolve the body again: the tree may have changed while disabled
  s.Register(this);
}

void Collider2D::OnDisable() {
  if (!SystemAlive()) return;
  _system->Unregister(this);
  DestroyFixtures();
}

void Collider2D::OnDestroy() {
  if (SystemAlive()) DestroyFixtures();
}

// Disable, destroy and the destructor can each reach this for the same collider; emptying the list
// and the body pointer makes a repeated call do nothing.
void Collider2D::DestroyFixtures() {
  if (_fixtureBody)
    for (b2Fixture* f : _fixtures) _fixtureBody->DestroyFixture(f);
  _fixtures.clear();
  _fixtureBody = nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody2D>(); }

// ---- the collider kinds ----------------------------------------------------

void BoxCollider2D::Reflect(Fields<BoxCollider2D>& f) {
  ReflectCommon(f);
  f("size", &BoxCollider2D::size, {0, physics_limits::kMaxExtent});
}
GLASSFALL_COMPONENT(BoxCollider2D)

void BoxCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  // The negated test also rejects NaN. A size of {2, 0} adds no shape, while {-2, 1} counts as {2,
  // 1}.
  if (!(hx > 0) || !(hy > 0)) return;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Polygon;
  // Counter-clockwise from the lower left, as ColliderShape requires; the absolute half sizes keep
  // that order for negative sizes. Size {2, 1} at offset {3, 0} spans x 2 to 4 and y -0.5 to 0.5.
  s.points = {offset + Vec2{-hx, -hy}, offset + Vec2{hx, -hy}, offset + Vec2{hx, hy}, offset + Vec2{-hx, hy}};
  out.push_back(std::move(s));
}

void CircleCollider2D::Reflect(Fields<CircleCollider2D>& f) {
  ReflectCommon(f);
  f("radius", &CircleCollider2D::radius, {0, physics_limits::kMaxExtent});
}
GLASSFALL_COMPONENT(CircleCollider2D)

void CircleCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  if (!(std::fabs(radius) > 0)) return;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset;
  s.radius = std::fabs(radius);
  out.push_back(std::move(s));
}

void PolygonCollider2D::Reflect(Fields<PolygonCollider2D>& f) {
  ReflectCommon(f);
  f("points", &PolygonCollider2D::points,
    {-physics_limits::kMaxExtent, physics_limits::kMaxExtent, physics_limits::kMaxPolygonPoints});
}
GLASSFALL_COMPONENT(PolygonCollider2D)

void PolygonCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  geometry::Polygon outline;
  outline.reserve(points.size());
  for (Vec2 p : points) outline.push_back(p + offset);
  std::vector<geometry::Polygon> pieces;
  // An outline may be concave or have many corners, so it is split into convex pieces within
  // Box2D's vertex limit. A crossing outline still yields the pieces that were found, and the
  // warning appears once per collider however often the shape is rebuilt.
  bool simple = geometry::DecomposeConvex(outline, b2_maxPolygonVertices, pieces);
  if (!simple && !_warned) {
    _warned = true;
    Log::Warning("PolygonCollider2D on '" + gameObject()->name +
                 "': the outline crosses itself; only the part that could be split is simulated");
  }
  _pieces = static_cast<int>(pieces.size());
  for (auto& piece : pieces) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.points = std::move(piece);
    out.push_back(std::move(s));
  }
}

void EdgeCollider2D::Reflect(Fields<EdgeCollider2D>& f) {
  ReflectCommon(f);
  f("points", &EdgeCollider2D::points,
    {-physics_limits::kMaxExtent, physics_limits::kMaxExtent, physics_limits::kMaxEdgePoints});
}
GLASSFALL_COMPONENT(EdgeCollider2D)

void EdgeCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  // One point makes no segment. Otherwise the whole line becomes a single chain: 4 points give 3
  // segments, with the ends left unjoined.
  if (points.size() < 2) return;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Chain;
  for (Vec2 p : points) s.points.push_back(p + offset);
  out.push_back(std::move(s));
}

}  // namespace engine
