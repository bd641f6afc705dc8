// Plane polygon helpers shared by the colliders and the fracture: areas,
// convexity, cleaning, splitting into convex pieces and half-plane clipping.
// Polygons are lists of vertices without repeating the first one.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine::geometry {

using Polygon = std::vector<Vec2>;

// Positive for counter-clockwise vertices.
float SignedArea(const Polygon& p);
Vec2 Centroid(const Polygon& p);
// Convex with every turn the same way (collinear vertices allowed).
bool IsConvex(const Polygon& p);
// Smallest convex polygon holding every point, counter-clockwise.
Polygon ConvexHull(std::vector<Vec2> points);
// Drops repeated vertices (closer than weld) and vertices on a straight line,
// and orders the rest counter-clockwise. Fewer than 3 left: empty.
Polygon Clean(const Polygon& p, float weld = 1e-5f);
// Splits a simple polygon (convex or not, either orientation) into convex
// counter-clockwise pieces of at most maxVertices each; their areas add up to
// the polygon's. A self-crossing outline gives false, with the pieces found so far.
bool DecomposeConvex(const Polygon& p, int maxVertices, std::vector<Polygon>& out);
// The part of a convex polygon where Dot(normal, x) <= limit.
Polygon ClipHalfPlane(const Polygon& convex, Vec2 normal, float limit);
// The same into out (reusing its storage; out must not be convex itself).
void ClipHalfPlane(const Polygon& convex, Vec2 normal, float limit, Polygon& out);
// Whether the point lies inside or on a convex counter-clockwise polygon.
bool ContainsConvex(const Polygon& convex, Vec2 point);

}  // namespace engine::geometry
