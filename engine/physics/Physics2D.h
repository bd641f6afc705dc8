// Physics2D: the game's entry to the 2D simulation of the current engine:
// world gravity and shape queries over the loaded scenes. Queries see the
// scene as it stands (bodies and colliders changed this frame included),
// triggers too, and only enabled colliders of active objects.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Vec2 point;       // where the shape first touches the collider (the centre for an initial overlap)
  Vec2 normal;      // the collider's surface normal there
  Vec2 centroid;    // the cast shape's centre at the time of the hit
  float distance = 0;  // travelled along the direction
  float fraction = 0;  // distance / the cast's length (0 for an initial overlap)
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // Gravity of every world of the engine (default (0, -9.81)); setting it
  // changes the loaded scenes' worlds and the ones made later.
  static Vec2 gravity();
  static void SetGravity(Vec2 g);

  // Colliders overlapping the circle (touching counts), each once, in creation order.
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = -1);
  // Colliders a circle meets when moved from origin along direction for distance,
  // nearest first; a distance of 0 (or no direction) is an overlap test.
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                 int layerMask = -1);
  // The first collider along a ray, or an empty hit.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask = -1);
};

}  // namespace engine
