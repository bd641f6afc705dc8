// Shape queries: circle overlaps with exact radii, circle casts nearest first,
// rays; disabled colliders are never found, triggers are.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsQueryTest : public testsupport::EngineFixture {};

// Colliders are matched by address, wherever they stand in the result.
bool Found(const std::vector<Collider2D*>& hits, const Collider2D* c) {
  return std::find(hits.begin(), hits.end(), c) != hits.end();
}

// A negative gap means the shape reaches into the query circle. Exact touching counts as found,
// while a gap of only 0.005 must already be a miss, so the query may not pad its radius or the
// shapes by that much.
struct OverlapCase {
  const char* name;
  float gap;   // distance from the query circle's edge to the shape's surface
  bool found;
};

// WithParamInterface adds only GetParam. TestWithParam would bring in a second testing::Test base
// beside the one from the engine fixture.
class PhysicsOverlapRadius : public PhysicsQueryTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PhysicsOverlapRadius, FindsExactlyTheShapesWithinTheRadius) {
  float gap = GetParam().gap;
  // Each shape's nearest surface is 4 + gap from the origin; the query radius is 4.
  GameObject* circle = GameObject::Create("Circle");
  // Centre distance less radius gives 4 + gap: for a gap of 0.005 the centre is at 4.505 and the
  // surface at 4.005, just beyond the query.
  circle->transform()->localPosition = {4.5f + gap, 0, 0};
  auto* c = circle->AddComponent<CircleCollider2D>();
  c->radius = 0.5f;
  GameObject* box = GameObject::Create("Box");
  box->transform()->localPosition = {0, 4.5f + gap, 0};
  auto* b = box->AddComponent<BoxCollider2D>();
  b->size = {1, 1};
  GameObject* poly = GameObject::Create("Poly");
  // The triangle's flat side, at local x = 0, faces the origin and its tip points away, so the
  // nearest point is in the middle of an edge, not at a vertex.
  poly->transform()->localPosition = {-(4 + gap), 0, 0};
  auto* p = poly->AddComponent<PolygonCollider2D>();
  p->points = {{0, -1}, {0, 1}, {-1, 0}};
  // This shape hangs on a body of its own while the circle and the box have none, so one query
  // covers both kinds.
  poly->AddComponent<Rigidbody2D>()->gravityScale = 0;
  auto hits = Physics2D::OverlapCircleAll({0, 0}, 4);
  EXPECT_EQ(Found(hits, c), GetParam().found);
  EXPECT_EQ(Found(hits, b), GetParam().found);
  EXPECT_EQ(Found(hits, p), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsOverlapRadius,
                         ::testing::Values(OverlapCase{"inside", -0.01f, true}, OverlapCase{"touching", 0, true},
                                           OverlapCase{"just_outside", 0.005f, false},
                                           OverlapCase{"outside", 0.1f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, OverlapsSeeThisFramesChangesTriggersButNotDisabledColliders) {
  GameObject* a = GameObject::Create("A");
  auto* trigger = a->AddComponent<CircleCollider2D>();
  trigger->isTrigger = true;
  GameObject* b = GameObject::Create("B");
  b->transform()->localPosition = {1, 0, 0};
  auto* off = b->AddComponent<CircleCollider2D>();
  // Two ways of being off are covered: this component is disabled, and further down a whole object
  // is deactivated. Both centres are 1 from the origin, inside the query radius of 2, so only
  // their state can keep them out.
  off->SetEnabled(false);
  GameObject* d = GameObject::Create("D");
  d->transform()->localPosition = {-1, 0, 0};
  auto* inactive = d->AddComponent<CircleCollider2D>();
  d->SetActive(false);
  // No frame has run: the query builds what it needs.
  auto hits = Physics2D::OverlapCircleAll({0, 0}, 2);
  EXPECT_TRUE(Found(hits, trigger));
  EXPECT_FALSE(Found(hits, off));
  EXPECT_FALSE(Found(hits, inactive));
  // Moved by game code this frame: found at its new place.
  a->transform()->localPosition = {10, 0, 0};
  // The old place must be empty and the new one occupied. A query that used the pose from the
  // first call would fail both checks.
  EXPECT_FALSE(Found(Physics2D::OverlapCircleAll({0, 0}, 2), trigger));
  EXPECT_TRUE(Found(Physics2D::OverlapCircleAll({10, 0}, 0.1f), trigger));
}

TEST_F(PhysicsQueryTest, ABodyWithManyCollidersIsFoundOncePerCollider) {
  GameObject* body = GameObject::Create("Body");
  body->AddComponent<Rigidbody2D>()->gravityScale = 0;
  auto* concave = body->AddComponent<PolygonCollider2D>();
  // The notch makes this outline concave, so it takes several convex pieces. They all lie within
  // the query radius of 3, the farthest corner being about 1.41 away, yet the collider may be
  // listed just once.
  concave->points = {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}};
  auto hits = Physics2D::OverlapCircleAll({0, 0}, 3);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), concave), 1);
}

TEST_F(PhysicsQueryTest, ACircleCastOfNoLengthIsAnOverlapTest) {
  GameObject* near = GameObject::Create("Near");
  near->transform()->localPosition = {3, 0, 0};
  near->AddComponent<BoxCollider2D>();
  near->AddComponent<Rigidbody2D>();
  GameObject* far = GameObject::Create("Far");
  far->transform()->localPosition = {6, 0, 0};
  far->AddComponent<BoxCollider2D>();
  // The direction is a zero vector, so the cast must cope without a usable direction. Near's face
  // at 2.5 is inside the radius of 4, and Far's at 5.5 is not.
  auto hits = Physics2D::CircleCastAll({0, 0}, 4, {0, 0}, 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, near->GetComponent<BoxCollider2D>());
  EXPECT_EQ(hits[0].rigidbody, near->GetComponent<Rigidbody2D>());
  // Nothing has travelled, so the distance is exactly 0, and the point is the place on the box
  // closest to the circle's centre.
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, ACircleCastReturnsHitsNearestFirstWithDistances) {
  // The walls are created out of order, so the sorted result cannot simply be the order of
  // creation.
  for (float x : {8.0f, 3.0f, 5.0f}) {
    GameObject* go = GameObject::Create("Wall " + std::to_string(static_cast<int>(x)));
    go->transform()->localPosition = {x, 0, 0};
    go->AddComponent<BoxCollider2D>()->size = {0.2f, 2};
  }
  GameObject* aside = GameObject::Create("Aside");
  // Its lower edge is at y = 2.5, while the cast sweeps only from -0.5 to 0.5, so it must not be
  // among the hits.
  aside->transform()->localPosition = {5, 3, 0};
  aside->AddComponent<BoxCollider2D>()->size = {0.2f, 1};
  auto hits = Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 10);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject()->name, "Wall 3");
  EXPECT_EQ(hits[1].collider->gameObject()->name, "Wall 5");
  EXPECT_EQ(hits[2].collider->gameObject()->name, "Wall 8");
  // The circle's edge meets the wall's face at x - 0.1: the centre has travelled 0.6 less.
  EXPECT_NEAR(hits[0].distance, 3 - 0.1f - 0.5f, 0.01f);
  // The fraction is the share of the full cast length: 2.4 / 10 = 0.24. The normal points back
  // against the cast, and the centroid is the circle's centre at impact, x = 2.4 here because the
  // cast starts at 0.
  EXPECT_NEAR(hits[0].fraction, hits[0].distance / 10, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);
  EXPECT_NEAR(hits[0].point.x, 2.9f, 0.01f);
  EXPECT_NEAR(hits[0].centroid.x, 2.4f, 0.01f);
  // Too short a cast stops before the far walls.
  EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 2.3f).size(), 0u);
  EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 2.5f).size(), 1u);
}

TEST_F(PhysicsQueryTest, ARaycastFindsTheFirstColliderOnTheRay) {
  GameObject* a = GameObject::Create("A");
  a->transform()->localPosition = {0, -4, 0};
  a->AddComponent<BoxCollider2D>()->size = {10, 1};
  GameObject* b = GameObject::Create("B");
  b->transform()->localPosition = {0, -2, 0};
  b->AddComponent<CircleCollider2D>()->radius = 0.5f;
  // The circle's top is at -1.5 and the box's at -3.5, so the ray must return B although A was
  // created first.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name, "B");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 10));
  // At x = 3 the ray passes the circle, which spans -0.5 to 0.5, and reaches the box, which spans
  // -5 to 5.
  hit = Physics2D::Raycast({3, 0}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name, "A");
}

TEST_F(PhysicsQueryTest, LayerMasksFilterQueries) {
  GameObject* a = GameObject::Create("A");
  a->layer = 3;
  auto* c = a->AddComponent<CircleCollider2D>();
  // Each bit of the mask admits one layer, so layer 3 needs 1 << 3. The second query has every
  // other bit set and is otherwise the same, which leaves the mask as the only reason for the
  // miss.
  EXPECT_TRUE(Found(Physics2D::OverlapCircleAll({0, 0}, 1, 1 << 3), c));
  EXPECT_FALSE(Found(Physics2D::OverlapCircleAll({0, 0}, 1, ~(1 << 3)), c));
}

}  // namespace
