// EdgeCollider2D: an open chain of line segments in the object's local units
// (ground lines, ramps); it has no inside and collides from both sides.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};

  static void Reflect(Fields<EdgeCollider2D>& f);

 protected:
  void BuildShapes(std::vector<ColliderShape>& out) const override;
  bool ShapeFieldsChanged() const override { return points != _bakedPoints; }
  void RememberShapeFields() override { _bakedPoints = points; }

 private:
  std::vector<Vec2> _bakedPoints;
};

}  // namespace engine
