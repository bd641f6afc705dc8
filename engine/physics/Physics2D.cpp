/*
 * Answers overlap, circle cast and ray queries over the physics worlds, and measures distances
 * from points to colliders. The queries sync the physics system before reading its worlds. Overlap
 * and circle cast gather candidate fixtures by bounding box, then test each child shape exactly;
 * the ray relies on Box2D's own ray cast. A collider may own several fixtures, and a chain fixture
 * several children, so results are merged to one entry per collider.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Transform* Collision2D::transform() const { return gameObject ? gameObject->transform() : nullptr; }

// The result is a reference, so the fallback for a missing object must be a static string that
// outlives the call.
const std::string& Collision2D::tag() const {
  static const std::string none;
  return gameObject ? gameObject->tag : none;
}

Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

// The user data must hold a pointer stored as Collider2D*, since the cast does no adjustment from
// a derived class. Callers skip a null result.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Layer 3 passes mask 8, because 8 >> 3 leaves bit 0 set. A layer outside 0 to 31 passes every
// mask, which also keeps the shift within the width of the integer.
bool InMask(const Collider2D* c, int layerMask) {
  int layer = c->gameObject()->layer;
  return layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

// Distance from a point to a fixture piece's true outline (no collision skin),
// 0 inside; closest receives the nearest point of the outline.
float PieceDistance(b2Fixture* f, int child, b2Vec2 point, b2Vec2* closest) {
  b2DistanceInput in;
  in.proxyA.Set(f->GetShape(), child);
  // The query point becomes a one-vertex shape of zero radius, already in world space, hence the
  // identity transform for it.
  in.proxyB.m_buffer[0] = point;
  in.proxyB.m_vertices = in.proxyB.m_buffer;
  in.proxyB.m_count = 1;
  in.proxyB.m_radius = 0;
  in.transformA = f->GetBody()->GetTransform();
  in.transformB.SetIdentity();
  // Without radii, polygons and edges are measured to their bare outline, but a circle only to its
  // centre; the circle branch below takes the radius off itself.
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  float d = out.distance;
  b2Vec2 near = out.pointA;
  if (f->GetType() == b2Shape::e_circle) {
    float r = f->GetShape()->m_radius;
    // For a circle of radius 2, a point 5 from the centre gets distance 3 and a nearest point on
    // the rim. A point 1 from the centre gets distance 0 and is its own nearest point.
    if (d > r) {
      b2Vec2 dir = point - near;
      dir.Normalize();
      near = near + r * dir;
    } else {
      near = point;
    }
    d = std::max(0.0f, d - r);
  }
  if (closest) *closest = near;
  return d;
}

class AabbCollector : public b2QueryCallback {
 public:
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* f) override {
    found.push_back(f);
    return true;
  }
};

std::vector<PhysicsWorld*> QueryWorlds() {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.Sync();
  return s.Worlds();
}

// Hits at equal distance, such as several overlapped at the start of a cast, are ordered by
// instance ID. Every hit must have its collider set, because the comparison follows it.
void SortHits(std::vector<RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->GetInstanceID() < y.collider->GetInstanceID();
  });
}

}  // namespace

// Takes the minimum over all children of all fixtures. With no fixtures the answer is infinity, so
// the collider is never mistaken for a near one.
float Collider2D::Distance(Vec2 worldPoint) const {
  if (_system) _system->Sync();
  float best = std::numeric_limits<float>::infinity();
  for (b2Fixture* f : _fixtures)
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
      best = std::min(best, PieceDistance(f, i, {worldPoint.x, worldPoint.y}, nullptr));
  return best;
}

Vec2 Physics2D::gravity() { return PhysicsSystem::Get().gravity(); }
void Physics2D::SetGravity(Vec2 g) { PhysicsSystem::Get().SetGravity(g); }

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  radius = std::fabs(radius);
  b2Vec2 c{center.x, center.y};
  for (PhysicsWorld* w : QueryWorlds()) {
    AabbCollector q;
    b2AABB box;
    box.lowerBound = {c.x - radius, c.y - radius};
    box.upperBound = {c.x + radius, c.y + radius};
    w->world->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
      Collider2D* col = ColliderOf(f);
      // A collider already accepted through another piece is skipped, so each appears once.
      if (!col || !InMask(col, layerMask) || std::find(out.begin(), out.end(), col) != out.end()) continue;
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
        if (PieceDistance(f, i, c, nullptr) <= radius) {
          out.push_back(col);
          break;
        }
    }
  }
  // Sorting by instance ID keeps the order independent of how Box2D's tree happens to report
  // fixtures.
  std::sort(out.begin(), out.end(),
            [](const Collider2D* x, const Collider2D* y) { return x->GetInstanceID() < y->GetInstanceID(); });
  return out;
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   int layerMask) {
  std::vector<RaycastHit2D> hits;
  radius = std::fabs(radius);
  Vec2 dir = direction.Normalized();
  // With no usable direction, or a distance that is zero, negative or NaN, the cast becomes a
  // plain overlap test at the origin.
  if (!(distance > 0) || dir.SqrMagnitude() == 0) distance = 0;
  b2Vec2 o{origin.x, origin.y};
  b2Vec2 travel{dir.x * distance, dir.y * distance};
  for (PhysicsWorld* w : QueryWorlds()) {
    AabbCollector q;
    b2AABB box;
    // The box encloses the whole sweep: radius 1 moving 5 to the right from the origin covers {-1,
    // -1} to {6, 1}.
    box.lowerBound = {std::min(o.x, o.x + travel.x) - radius, std::min(o.y, o.y + travel.y) - radius};
    box.upperBound = {std::max(o.x, o.x + travel.x) + radius, std::max(o.y, o.y + travel.y) + radius};
    w->world->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
      Collider2D* col = ColliderOf(f);
      if (!col || !InMask(col, layerMask)) continue;
      RaycastHit2D best;
      best.distance = std::numeric_limits<float>::infinity();
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        b2Vec2 near;
        float d0 = PieceDistance(f, i, o, &near);
        // Already touching at the start: the hit is at distance 0, and no other child can be
        // nearer, so the loop ends.
        if (d0 <= radius) {
          best.collider = col;
          best.distance = 0;
          best.fraction = 0;
          best.point = {near.x, near.y};
          best.centroid = origin;
          Vec2 away = Vec2{o.x - near.x, o.y - near.y}.Normalized();
          // When the origin lies inside the shape the nearest point is the origin itself and gives
          // no direction, so the normal opposes the travel instead.
          best.normal = away.SqrMagnitude() > 0 ? away : -dir;
          break;
        }
        if (distance == 0) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), i);
        // A circle's radius is its real size and must stay; on other shapes it is only Box2D's
        // collision skin, which would make hits come early.
        if (f->GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0;  // the outline, without the skin
        in.proxyB.m_buffer[0] = {0, 0};
        in.proxyB.m_vertices = in.proxyB.m_buffer;
        in.proxyB.m_count = 1;
        in.proxyB.m_radius = radius;
        in.transformA = f->GetBody()->GetTransform();
        in.transformB.Set(o, 0);
        in.translationB = travel;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) continue;
        // Lambda is the fraction of the travel at first touch: 0.25 of a distance of 8 gives 2.
        float d = out.lambda * distance;
        if (d < best.distance) {
          best.collider = col;
          best.distance = d;
          best.fraction = out.lambda;
          best.point = {out.point.x, out.point.y};
          Vec2 n{out.normal.x, out.normal.y};
          // The reported normal must face against the travel, whichever way the cast returned it.
          if (Vec2::Dot(n, dir) > 0) n = -n;
          best.normal = n;
          best.centroid = origin + dir * d;
        }
      }
      if (!best.collider) continue;
      // Another fixture of the same collider may have hit already; only the nearest hit is kept.
      auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit2D& h) { return h.collider == col; });
      if (same == hits.end())
        hits.push_back(best);
      else if (best.distance < same->distance)
        *same = best;
    }
  }
  // Bodies are looked up after merging, so the search through the parents runs once per reported
  // collider.
  for (auto& h : hits) h.rigidbody = h.collider->attachedRigidbody();
  SortHits(hits);
  return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D best;
  Vec2 dir = direction.Normalized();
  // A ray without length or direction hits nothing; the caller recognises a miss by the null
  // collider.
  if (!(distance > 0) || dir.SqrMagnitude() == 0) return best;
  class Closest : public b2RayCastCallback {
   public:
    int mask = -1;
    b2Fixture* fixture = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      Collider2D* c = ColliderOf(f);
      // Returning -1 tells Box2D to ignore this fixture and carry on with the ray unshortened.
      if (!c || !InMask(c, mask)) return -1;
      fixture = f;
      point = p;
      normal = n;
      fraction = frac;
      // Returning the fraction clips the ray at this hit, so later reports can only be nearer and
      // the last one stored is the closest.
      return frac;
    }
  };
  b2Vec2 p1{origin.x, origin.y}, p2{origin.x + dir.x * distance, origin.y + dir.y * distance};
  for (PhysicsWorld* w : QueryWorlds()) {
    Closest cb;
    cb.mask = layerMask;
    w->world->RayCast(&cb, p1, p2);
    if (!cb.fixture) continue;
    float d = cb.fraction * distance;
    // Every world is cast with the same two end points, so distances compare directly; on a tie
    // the earlier world's hit stays.
    if (best.collider && d >= best.distance) continue;
    best.collider = ColliderOf(cb.fixture);
    best.distance = d;
    best.fraction = cb.fraction;
    best.point = {cb.point.x, cb.point.y};
    best.normal = {cb.normal.x, cb.normal.y};
    best.centroid = best.point;
  }
  if (best.collider) best.rigidbody = best.collider->attachedRigidbody();
  return best;
}

}  // namespace engine
