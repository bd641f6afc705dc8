/*
 * Draws a laser between two end transforms. Start sets up both line renderers and keeps the beam's
 * material; Update rereads the ends, so beam and arc follow them when they move, and scrolls the
 * beam's texture.
 */
#include "game/props/TY_LaserTestArc.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace {
constexpr const char* kLayer = "Foreground";
}

engine::Vec3 TY_LaserTestArc::JitterPoint(engine::Vec3 p1, engine::Vec3 p2) {
  float d = engine::Vec3::Distance(p1, p2);
  engine::Vec3 u = d > 1e-5f ? (p2 - p1) / d : engine::Vec3{};
  float t = engine::Random::Range(0.0f, d);
  float r = engine::Random::Range(-kJitter, kJitter);
  engine::Vec3 p = p1 + u * t;
  // Only exactly equal heights count as level. From (0, 0) to (4, 0), t = 1 and r = 0.3 give (1,
  // 0.3).
  if (p1.y == p2.y)
    p.y += r;
  else
    p.x += r;
  return p;
}

void TY_LaserTestArc::Start() {
  Line = GetComponent<engine::LineRenderer>();
  if (Line) {
    Line->SetPositionCount(kArcPoints);
    Line->useWorldSpace = true;
    Line->sortingLayerName = kLayer;
  }
  if (Line2) {
    Line2->SetPositionCount(2);
    Line2->useWorldSpace = true;
    Line2->sortingLayerName = kLayer;
    LineMat = Line2->material();
  }
}

void TY_LaserTestArc::Update() {
  if (!Pos1 || !Pos2) return;
  const engine::Vec3 p1 = Pos1->position(), p2 = Pos2->position();
  if (Line2) {
    Line2->SetPosition(0, p1);
    Line2->SetPosition(1, p2);
  }
  if (Line && Line->positionCount() == kArcPoints) {
    Line->SetPosition(0, p1);
    // The inner points are picked independently, not in order along the segment, so the arc can
    // double back.
    for (int i = 1; i < kArcPoints - 1; ++i) Line->SetPosition(i, JitterPoint(p1, p2));
    Line->SetPosition(kArcPoints - 1, p2);
  }
  // Scaled by frame time: the offset falls by 1 in 5 seconds at any frame rate.
  trajectoryOffset.x -= kScrollPerSecond * engine::Time::deltaTime;
  if (LineMat) LineMat->SetTextureOffset("_MainTex", {trajectoryOffset.x, 0});
}

void TY_LaserTestArc::Reflect(engine::Fields<TY_LaserTestArc>& f) {
  f("Pos1", &TY_LaserTestArc::Pos1)("Pos2", &TY_LaserTestArc::Pos2)("Line2", &TY_LaserTestArc::Line2);
}

GLASSFALL_COMPONENT(TY_LaserTestArc)
