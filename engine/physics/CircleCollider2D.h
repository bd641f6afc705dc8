// CircleCollider2D: a circle in the object's local units (the larger of the
// two world scale factors scales the radius).
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

  static void Reflect(Fields<CircleCollider2D>& f);

 protected:
  void BuildShapes(std::vector<ColliderShape>& out) const override;
  bool ShapeFieldsChanged() const override { return radius != _bakedRadius; }
  void RememberShapeFields() override { _bakedRadius = radius; }

 private:
  float _bakedRadius = -1;
};

}  // namespace engine
