// Fracture: fragments cover the outline, are convex, come out the same for a
// seed, and become objects with bodies, colliders and textured polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Fracture2D.h"
#include "engine/fracture/FractureGeometry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PolygonRenderer.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using geometry::Polygon;

namespace {

// A bottle: 0.4 wide, 1.1 tall, shoulders narrowing to the neck (convex, as templates declare it).
Polygon BottleOutline() {
  // Counter-clockwise from the bottom left corner, 0.391 in area. The shoulder edge (-0.08, 0.2)
  // and the neck edge (-0.06, 0.15) both lean 0.4 across for 1 up, so they lie on one line and the
  // outline stays convex.
  return {{-0.2f, -0.55f}, {0.2f, -0.55f}, {0.2f, 0.2f}, {0.12f, 0.4f}, {0.06f, 0.55f},
          {-0.06f, 0.55f}, {-0.12f, 0.4f}, {-0.2f, 0.2f}};
}

// The same with a necked-in top: not convex.
Polygon NeckedBottleOutline() {
  // The turn at (0.06, 0.4) goes from edge (-0.06, 0.05) to edge (0, 0.15), whose cross product is
  // -0.009: a right turn in a counter-clockwise outline. Its mirror at (-0.06, 0.4) does the same.
  return {{-0.2f, -0.55f}, {0.2f, -0.55f}, {0.2f, 0.2f}, {0.12f, 0.35f}, {0.06f, 0.4f},
          {0.06f, 0.55f}, {-0.06f, 0.55f}, {-0.06f, 0.4f}, {-0.12f, 0.35f}, {-0.2f, 0.2f}};
}

// Inside a convex counter-clockwise outline, or within tol of its edges.
bool InsideConvex(const Polygon& p, Vec2 q, float tol) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()];
    Vec2 e = b - a;
    // The cross product is the distance of q from the edge's line times the edge's length,
    // positive on the inner side; scaling tol by the length keeps it a plain distance. With a
    // clockwise outline the sign turns over and inner points fail.
    if (Vec2::Cross(e, q - a) < -tol * e.Magnitude()) return false;
  }
  return true;
}

struct OutlineCase {
  const char* name;
  Polygon outline;
  int extraPoints;
};

class FractureOutlines : public ::testing::TestWithParam<OutlineCase> {};

// Convexity, winding and total area are checked for three seeds of each outline. The 1% band on
// the area is narrow enough to catch pieces that fill a notch: concave_l has area 3, its convex
// hull 3.5, and only 0.03 is allowed.
TEST_P(FractureOutlines, FragmentsAreConvexAndCoverTheOutline) {
  const OutlineCase& c = GetParam();
  for (uint64_t seed : {1ull, 2ull, 99ull}) {
    RandomStream random(seed);
    auto fragments = fracture::SplitOutline(c.outline, c.extraPoints, random);
    ASSERT_FALSE(fragments.empty());
    float sum = 0;
    for (const auto& f : fragments) {
      EXPECT_TRUE(geometry::IsConvex(f)) << "seed " << seed;
      EXPECT_GT(geometry::SignedArea(f), 0) << "counter-clockwise";
      sum += geometry::SignedArea(f);
    }
    // A clockwise outline has a negative signed area, -3 for clockwise_triangle, while its
    // fragments must come out counter-clockwise and positive; without fabs the two could not
    // match.
    float area = std::fabs(geometry::SignedArea(c.outline));
    EXPECT_NEAR(sum, area, area * 0.01f) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fracture, FractureOutlines,
    ::testing::Values(OutlineCase{"bottle_20", BottleOutline(), 20},
                      OutlineCase{"square_5", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 5},
                      OutlineCase{"clockwise_triangle", {{0, 0}, {0, 2}, {3, 0}}, 12},
                      OutlineCase{"far_from_origin", {{100, 100}, {101, 100}, {101, 102}, {100, 102}}, 20},
                      OutlineCase{"concave_l", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 10},
                      OutlineCase{"necked_bottle", NeckedBottleOutline(), 20},
                      OutlineCase{"no_extra_points", BottleOutline(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FractureGeometry, CellsPartitionTheOutlineWithoutOverlapping) {
  RandomStream random(5);
  auto fragments = fracture::SplitOutline(BottleOutline(), 20, random);
  EXPECT_EQ(fragments.size(), 21u);  // the centroid's cell and one per extra point
  // Sample points: each inside the outline lies in exactly one fragment.
  RandomStream probe(11);
  Polygon outline = geometry::Clean(BottleOutline());
  int checked = 0;
  // The probes fill the outline's bounding box, 0.4 by 1.1 or 0.44 in area, of which the bottle
  // takes 0.391. About 1,780 of them should be checked; the count at the end fails if the loop
  // skipped too many.
  for (int i = 0; i < 2000; ++i) {
    Vec2 p{probe.Range(-0.2f, 0.2f), probe.Range(-0.55f, 0.55f)};
    if (!geometry::ContainsConvex(outline, p)) continue;
    int owners = 0;
    for (const auto& f : fragments) owners += geometry::ContainsConvex(f, p);
    // A point on a shared edge may be counted twice; never zero times.
    EXPECT_GE(owners, 1);
    EXPECT_LE(owners, 2);
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// Two streams with equal seeds must lead to equal lists, in the same order; the third seed shows
// that the result does depend on the stream and is not the same for all.
TEST(FractureGeometry, TheSameSeedGivesTheSameFragments) {
  RandomStream a(42), b(42), c(43);
  auto fa = fracture::SplitOutline(BottleOutline(), 20, a);
  auto fb = fracture::SplitOutline(BottleOutline(), 20, b);
  auto fc = fracture::SplitOutline(BottleOutline(), 20, c);
  EXPECT_EQ(fa, fb);
  EXPECT_NE(fa, fc);
}

class FractureComponentTest : public testsupport::EngineFixture {
 protected:
  // Builds Level > BottleObjs > bottle1. The shift and the 15 degree tilt make a fragment placed
  // without regard to the bottle's transform land in the wrong spot. extraPoints is left at its
  // default, and the counts of 21 in the tests below rely on that default being 20.
  GameObject* Bottle() {
    GameObject* level = GameObject::Create("Level");
    GameObject* objs = GameObject::Create("BottleObjs", level->transform());
    GameObject* bottle = GameObject::Create("bottle1", objs->transform());
    bottle->transform()->localPosition = {2, 1, 0};
    bottle->transform()->localRotation = 15;
    auto* f = bottle->AddComponent<Fracture2D>();
    f->outline = BottleOutline();
    f->seed = 7;
    return bottle;
  }
};

TEST_F(FractureComponentTest, PreparedFragmentsWaitInactiveUnderTheObjectWherePartsOfThePictureAre) {
  GameObject* bottle = Bottle();
  auto* f = bottle->GetComponent<Fracture2D>();
  f->Prepare();
  auto frags = f->fragments();
  ASSERT_EQ(frags.size(), 21u);
  float area = 0;
  for (GameObject* go : frags) {
    EXPECT_EQ(go->transform()->parent(), bottle->transform());
    EXPECT_FALSE(go->activeSelf());
    auto* rb = go->GetComponent<Rigidbody2D>();
    auto* col = go->GetComponent<PolygonCollider2D>();
    auto* pr = go->GetComponent<PolygonRenderer>();
    ASSERT_TRUE(rb && col && pr);
    EXPECT_EQ(rb->bodyType, RigidbodyType2D::Dynamic);
    EXPECT_EQ(col->points, pr->points);
    ASSERT_EQ(pr->uvs.size(), pr->points.size());
    for (Vec2 uv : pr->uvs) {
      EXPECT_GE(uv.x, -1e-5f);
      EXPECT_LE(uv.x, 1 + 1e-5f);
      EXPECT_GE(uv.y, -1e-5f);
      EXPECT_LE(uv.y, 1 + 1e-5f);
    }
    // The fragment's points, placed by its transform, fall inside the bottle as drawn.
    for (Vec2 p : col->points) {
      // col->points are local to the fragment. They go out to the world and back into the bottle's
      // own space, where they can be held against the untilted outline.
      Vec3 world = go->transform()->TransformPoint({p.x, p.y, 0});
      Vec3 local = bottle->transform()->InverseTransformPoint(world);
      EXPECT_TRUE(InsideConvex(BottleOutline(), local.xy(), 1e-4f)) << local.x << "," << local.y;
    }
    area += geometry::SignedArea(col->points);
    EXPECT_FALSE(rb->IsSimulating());
  }
  float outline = geometry::SignedArea(BottleOutline());
  EXPECT_NEAR(area, outline, outline * 0.01f);
  // The uv of a fragment point matches its place across the outline's bounds.
  GameObject* first = frags[0];
  auto* pr = first->GetComponent<PolygonRenderer>();
  Vec3 w = first->transform()->TransformPoint({pr->points[0].x, pr->points[0].y, 0});
  Vec2 local = bottle->transform()->InverseTransformPoint(w).xy();
  // The outline's bounds start at (-0.2, -0.55) and are 0.4 by 1.1, so a point at (0, 0) has uv
  // (0.5, 0.5) and the bottom edge has v = 0.
  EXPECT_NEAR(pr->uvs[0].x, (local.x + 0.2f) / 0.4f, 1e-3f);
  EXPECT_NEAR(pr->uvs[0].y, (local.y + 0.55f) / 1.1f, 1e-3f);
  RunFrames(5);
  for (GameObject* go : frags) EXPECT_FALSE(go->GetComponent<Rigidbody2D>()->IsSimulating());
}

TEST_F(FractureComponentTest, ReleasedFragmentsFallUnderPhysicsAndStayInTheLevel) {
  GameObject* bottle = Bottle();
  GameObject* ground = GameObject::Create("Ground");
  // With a height of 1 and its centre at -1, the ground's top is at -0.5. The tilted bottle's
  // lowest corner starts near 0.42, so the bounds 0.2 and -0.55 at the end tell falling and
  // landing apart from staying put or dropping through.
  ground->transform()->localPosition = {0, -1, 0};
  ground->AddComponent<BoxCollider2D>()->size = {20, 1};
  auto* f = bottle->GetComponent<Fracture2D>();
  f->Prepare();
  Transform* level = bottle->transform()->parent()->parent();
  // Read before Release, which empties fragments(). The comparison with released[3] also relies on
  // Release keeping the order.
  Vec3 before = f->fragments()[3]->transform()->position();
  auto released = f->Release(level);
  ASSERT_EQ(released.size(), 21u);
  EXPECT_TRUE(f->fragments().empty());
  Vec3 after = released[3]->transform()->position();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y, 1e-4f);
  // The fragments now belong to the level and must outlive the bottle: the pointers in released
  // are still followed after this.
  DestroyImmediate(bottle);
  RunSeconds(2);
  for (GameObject* go : released) {
    ASSERT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->parent(), level);
    EXPECT_TRUE(go->GetComponent<Rigidbody2D>()->IsSimulating());
    EXPECT_LT(go->transform()->position().y, 0.2f);   // fell
    EXPECT_GT(go->transform()->position().y, -0.55f);  // onto the ground, not through it
  }
}

TEST_F(FractureComponentTest, SplittingAtRunTimeMakesActiveFragmentsAndCanBeForbidden) {
  GameObject* bottle = Bottle();
  auto* f = bottle->GetComponent<Fracture2D>();
  f->allowRuntimeSplit = false;
  EXPECT_TRUE(f->SplitNow(nullptr).empty());
  f->allowRuntimeSplit = true;
  auto made = f->SplitNow(nullptr);
  ASSERT_EQ(made.size(), 21u);
  for (GameObject* go : made) {
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->parent(), bottle->transform()->parent());
  }
  // No frame has run since the split, so the physics system is brought up to date by hand before
  // the bodies are asked whether they simulate.
  PhysicsSystem::Get().Sync();
  for (GameObject* go : made) EXPECT_TRUE(go->GetComponent<Rigidbody2D>()->IsSimulating());
}

TEST_F(FractureComponentTest, WithoutAnOutlineTheColliderIsCut) {
  GameObject* box = GameObject::Create("Crate");
  box->AddComponent<BoxCollider2D>()->size = {2, 1};
  auto* f = box->AddComponent<Fracture2D>();
  f->extraPoints = 6;
  f->seed = 3;
  Polygon outline = f->EffectiveOutline();
  EXPECT_FLOAT_EQ(geometry::SignedArea(outline), 2);
  f->Prepare();
  EXPECT_EQ(f->fragments().size(), 7u);
  // Prepared twice: the first set is replaced, not added to.
  f->Prepare();
  EXPECT_EQ(f->fragments().size(), 7u);
  // No frame runs between the two Prepare calls and this count, so the first seven children must
  // leave the crate during the second call, not at some later clean-up; otherwise there would be
  // 14.
  EXPECT_EQ(box->transform()->childCount(), 7);
}

TEST_F(FractureComponentTest, WithNeitherOutlineNorColliderTheSpritesOpaquePixelsAreCut) {
  // A 100x100 picture (1x1 unit, pivot at its centre) drawing only a triangle in
  // its left half: corners at pixels (0,0), (50,0) and (0,100).
  auto pixels = Raster::Create(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (x < 50 && 2 * x + y < 100) pixels->SetPixel(x, y, 0xFF20A040);
  // Were it counted, the outline would reach out to about x = 0.4, well past the limit of 0.011
  // checked below.
  pixels->SetPixel(90, 90, 0x20FFFFFF);  // a faint speck is not part of the picture
  GameObject* shard = GameObject::Create("Shard");
  auto* renderer = shard->AddComponent<SpriteRenderer>();
  renderer->sprite = Sprite::FromRaster(pixels);
  auto* f = shard->AddComponent<Fracture2D>();
  f->extraPoints = 8;
  f->seed = 5;

  Polygon outline = f->EffectiveOutline();
  ASSERT_GE(outline.size(), 3u);
  EXPECT_TRUE(geometry::IsConvex(outline));
  // The triangle covers 0.25 of the unit square, the rectangle 1.
  EXPECT_NEAR(geometry::SignedArea(outline), 0.25f, 0.02f);
  for (Vec2 v : outline) {
    EXPECT_LE(v.x, 0.0f + 0.011f);  // left half only
    EXPECT_GE(v.x, -0.5f - 1e-5f);
  }
  // Mirrored, the picture and so its outline lie in the right half.
  renderer->flipX = true;
  for (Vec2 v : f->EffectiveOutline()) EXPECT_GE(v.x, -0.011f);
  renderer->flipX = false;

  f->Prepare();
  float sum = 0;
  for (GameObject* frag : f->fragments()) {
    auto* poly = frag->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    sum += geometry::SignedArea(poly->points);
  }
  EXPECT_EQ(f->fragments().size(), 9u);
  EXPECT_NEAR(sum, geometry::SignedArea(outline), 0.01f * geometry::SignedArea(outline));

  // A picture with nothing opaque has nothing to cut.
  renderer->sprite = Sprite::FromRaster(Raster::Create(10, 10));
  EXPECT_TRUE(f->EffectiveOutline().empty());
}

TEST_F(FractureComponentTest, TheSameSeedGivesTheSameFragmentsInAnotherEngine) {
  // Holds plain positions, not object pointers, because the first engine and its objects are gone
  // when the lists are compared.
  std::vector<Vec2> first;
  {
    GameObject* bottle = Bottle();
    bottle->GetComponent<Fracture2D>()->seed = 0;  // the engine's own stream
    for (auto& h : bottle->GetComponent<Fracture2D>()->Prepare()) first.push_back(h->transform()->localPosition.xy());
  }
  // The old engine is destroyed before the new one is built. Assigning alone would construct the
  // second while the first was still alive.
  engine.reset();
  engine = std::make_unique<Engine>();
  GameObject* bottle = Bottle();
  bottle->GetComponent<Fracture2D>()->seed = 0;
  std::vector<Vec2> second;
  for (auto& h : bottle->GetComponent<Fracture2D>()->Prepare()) second.push_back(h->transform()->localPosition.xy());
  EXPECT_EQ(first, second);
}

}  // namespace
