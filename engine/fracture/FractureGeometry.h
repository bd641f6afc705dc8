// The geometry of a fracture: an outline cut into convex fragments along the
// Voronoi cells of random points inside it.
#pragma once

#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/PolygonGeometry.h"

namespace engine::fracture {

// Cuts outline (convex or not, either winding) into the Voronoi cells of its
// centroid and extraPoints random points inside it, each cell clipped to the
// outline. Every fragment is convex and counter-clockwise; together they
// cover the outline (slivers too thin to simulate are left out). The same
// stream state gives the same fragments.
// At most this many cut points: each one cuts every cell (quadratic cost), and
// more fragments than this are dust no player would tell apart.
inline constexpr int kMaxExtraPoints = 64;
std::vector<geometry::Polygon> SplitOutline(const geometry::Polygon& outline, int extraPoints, RandomStream& random);

}  // namespace engine::fracture
