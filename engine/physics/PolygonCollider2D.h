// PolygonCollider2D: one simple polygon outline in the object's local units,
// convex or not, with any number of vertices (split into convex pieces of at
// most 8 vertices for the simulation).
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;

  static void Reflect(Fields<PolygonCollider2D>& f);
  // The number of convex pieces the outline is simulated as (after the next step or query).
  int pieceCount() const { return _pieces; }

 protected:
  void BuildShapes(std::vector<ColliderShape>& out) const override;
  bool ShapeFieldsChanged() const override { return points != _bakedPoints; }
  void RememberShapeFields() override { _bakedPoints = points; }

 private:
  std::vector<Vec2> _bakedPoints;
  mutable int _pieces = 0;
  mutable bool _warned = false;
};

}  // namespace engine
