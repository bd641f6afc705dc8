// Polygon helpers behind the polygon collider and the fracture: splitting any
// simple outline into convex pieces of at most 8 vertices, cleaning, clipping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PolygonGeometry.h"

using namespace engine;
using geometry::Polygon;

namespace {

// Vertices run counter-clockwise from (r, 0), so the signed area is positive. With n = 24 they sit
// 15 degrees apart.
Polygon Regular(int n, float r) {
  Polygon p;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// Even indices lie on the outer radius and odd ones on the inner, pi / points apart. Star(5, 2,
// 0.8f) has 10 vertices 36 degrees apart, and its five inner ones are reflex because 0.8 is less
// than 2 * cos(36 degrees), about 1.62.
Polygon Star(int points, float outer, float inner) {
  Polygon p;
  for (int i = 0; i < 2 * points; ++i) {
    float a = kPi * static_cast<float>(i) / static_cast<float>(points);
    float r = i % 2 ? inner : outer;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// A comb: a bar with teeth hanging down, 4 vertices a tooth.
Polygon Comb(int teeth) {
  Polygon p{{0, 0}};
  for (int i = 0; i < teeth; ++i) {
    float x = static_cast<float>(i);
    p.push_back({x + 0.0f, -2});
    p.push_back({x + 0.5f, -2});
    p.push_back({x + 0.5f, 0});
    p.push_back({x + 1.0f, 0});
  }
  // The last tooth ended at (teeth, 0). Moving that vertex up to y = 1 makes it the bar's top
  // right corner, and the next push closes the top edge.
  p.back() = {static_cast<float>(teeth), 1};
  p.push_back({0, 1});
  return p;
}

Polygon Reversed(Polygon p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// The piece count is a range because several splits of one outline can be valid. A five-pointed
// star cut along its inner ring gives five tips and a pentagon, 6 pieces, within its limits of 5
// and 8.
struct DecomposeCase {
  const char* name;
  Polygon outline;
  int minPieces;
  int maxPieces;
};

class PhysicsDecompose : public ::testing::TestWithParam<DecomposeCase> {};

TEST_P(PhysicsDecompose, PiecesAreConvexSmallAndCoverTheOutline) {
  const DecomposeCase& c = GetParam();
  std::vector<Polygon> pieces;
  EXPECT_TRUE(geometry::DecomposeConvex(c.outline, 8, pieces));
  EXPECT_GE(static_cast<int>(pieces.size()), c.minPieces);
  EXPECT_LE(static_cast<int>(pieces.size()), c.maxPieces);
  float sum = 0;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), 8u);
    EXPECT_GE(p.size(), 3u);
    EXPECT_TRUE(geometry::IsConvex(p));
    EXPECT_GT(geometry::SignedArea(p), 0);
    sum += geometry::SignedArea(p);
  }
  // Clockwise outlines have a negative signed area while each piece must come out positive, hence
  // the fabs. A lost or doubled piece would shift the sum, and the tolerance scales with the
  // outline's size.
  float area = std::fabs(geometry::SignedArea(c.outline));
  EXPECT_NEAR(sum, area, area * 1e-4f);
}

// Cutting the 24-gon between its own vertices shares out 22 triangles, at most 6 to a piece of 8
// vertices, so four pieces are needed.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsDecompose,
    ::testing::Values(DecomposeCase{"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
                      DecomposeCase{"clockwise_square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
                      DecomposeCase{"collinear_points", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5f}}, 1, 1},
                      DecomposeCase{"l_shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 2},
                      DecomposeCase{"circle_of_24", Regular(24, 1), 3, 4},
                      DecomposeCase{"star", Star(5, 2, 0.8f), 5, 8},
                      DecomposeCase{"clockwise_star", Reversed(Star(7, 2, 1)), 7, 11},
                      DecomposeCase{"comb_of_40_teeth", Comb(40), 41, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsGeometry, ASelfCrossingOutlineIsReported) {
  std::vector<Polygon> pieces;
  // The two diagonals cross at (0.5, 0.5) and the two lobes wind opposite ways, so the signed area
  // is 0.
  EXPECT_FALSE(geometry::DecomposeConvex({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 8, pieces));
  pieces.clear();
  // An outline whose fourth edge cuts back across its first.
  EXPECT_FALSE(geometry::DecomposeConvex({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, -1}, {0, -1}}, 8, pieces));
  pieces.clear();
  // A simple S-shaped outline is fine.
  EXPECT_TRUE(geometry::DecomposeConvex({{0, 0}, {2, 0}, {2, 2}, {3, 2}, {3, 3}, {1, 3}, {1, 1}, {0, 1}}, 8, pieces));
}

// True together with an empty list means there was nothing to split. False is for crossing
// outlines, so a caller has to look at the pieces as well as the result.
TEST(PhysicsGeometry, DegenerateOutlinesGiveNoPieces) {
  for (const Polygon& p : std::vector<Polygon>{{}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 0}, {0, 0}}}) {
    std::vector<Polygon> pieces;
    EXPECT_TRUE(geometry::DecomposeConvex(p, 8, pieces));
    EXPECT_TRUE(pieces.empty());
  }
  EXPECT_TRUE(geometry::Clean({{0, 0}, {1, 0}, {NAN, 1}}).empty());
}

TEST(PhysicsGeometry, ConvexityAndClipping) {
  EXPECT_TRUE(geometry::IsConvex(Regular(9, 1)));
  EXPECT_FALSE(geometry::IsConvex(Star(5, 2, 0.8f)));
  // The turns of a pentagram all agree, but it winds twice: not convex.
  Polygon pentagram;
  // Each step goes 144 degrees round, so the five turns add up to 720 degrees, where a convex
  // outline makes 360.
  for (int i = 0; i < 5; ++i) {
    float a = 2 * kPi * static_cast<float>(i * 2) / 5;
    pentagram.push_back({std::cos(a), std::sin(a)});
  }
  EXPECT_FALSE(geometry::IsConvex(pentagram));
  // The kept side is where dot(normal, p) <= offset: x <= 0.5 leaves a strip of 0.5 by 2, area 1.
  // The other side would have area 3.
  Polygon half = geometry::ClipHalfPlane({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 0}, 0.5f);
  EXPECT_NEAR(geometry::SignedArea(half), 1, 1e-6f);
  EXPECT_TRUE(geometry::ClipHalfPlane({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 0}, -1).empty());
  EXPECT_NEAR(geometry::Centroid({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).x, 1, 1e-6f);
  // The two inner points drop out, leaving the four corners of the unit square.
  Polygon hull = geometry::ConvexHull({{0, 0}, {1, 0}, {0.5f, 0.2f}, {1, 1}, {0, 1}, {0.5f, 0.5f}});
  EXPECT_EQ(hull.size(), 4u);
}

}  // namespace
