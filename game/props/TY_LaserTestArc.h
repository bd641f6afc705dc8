// TY_LaserTestArc: a laser between two end nodes: a straight beam whose
// texture scrolls, and a jagged arc redrawn through random points between
// the ends every frame. The beam's collider (tag "laser") is the template's.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace engine {
class Material;
}

class TY_LaserTestArc : public engine::Behaviour {
 public:
  static constexpr int kArcPoints = 5;
  static constexpr float kJitter = 0.4f;
  static constexpr float kScrollPerSecond = 0.2f;

  engine::Handle<engine::Transform> Pos1, Pos2;
  engine::Handle<engine::LineRenderer> Line2;  // the straight beam
  engine::Handle<engine::LineRenderer> Line;   // the arc: this object's own line drawer
  engine::Material* LineMat = nullptr;         // the straight beam's material
  engine::Vec3 trajectoryOffset;

  // A random point on the segment p1-p2, moved by up to 0.4 across it: in y
  // for a level beam, in x otherwise.
  static engine::Vec3 JitterPoint(engine::Vec3 p1, engine::Vec3 p2);

  static void Reflect(engine::Fields<TY_LaserTestArc>& f);

 protected:
  void Start() override;
  void Update() override;
};
