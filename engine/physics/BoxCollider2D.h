// BoxCollider2D: an axis-aligned box in the object's local units.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

  static void Reflect(Fields<BoxCollider2D>& f);

 protected:
  void BuildShapes(std::vector<ColliderShape>& out) const override;
  bool ShapeFieldsChanged() const override { return !(size == _bakedSize); }
  void RememberShapeFields() override { _bakedSize = size; }

 private:
  Vec2 _bakedSize;
};

}  // namespace engine
