// Fracture2D: breaks its object's picture into convex fragments, each a
// separate object with a dynamic body, a polygon collider and a polygon
// renderer showing its part of the sprite. Fragments can be prepared ahead
// (inactive, under a chosen parent, to be moved and activated at the break)
// or made at the moment of the break.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PolygonGeometry.h"

namespace engine {

class GameObject;
class Transform;

class Fracture2D : public Behaviour {
 public:
  // The outline to cut, in local units. Empty: the object's polygon, box or
  // circle collider, else the convex hull of its sprite's opaque pixels.
  std::vector<Vec2> outline;
  int extraPoints = 20;          // random cut points: extraPoints + 1 fragments
  bool allowRuntimeSplit = true;  // SplitNow may cut when nothing was prepared
  int seed = 0;                  // 0: the engine's own fracture stream (apart from the game's draws)
  float density = 1;             // of the fragments: their mass follows their area
  float friction = 0.4f;
  float bounciness = 0;

  Fracture2D() { _wantsFrameCalls = false; }

  // Cuts the picture now: fragments under parent (null: this object),
  // inactive, each where its part of the picture is. Fragments prepared
  // earlier and still there are destroyed first.
  const std::vector<Handle<GameObject>>& Prepare(Transform* parent = nullptr);
  // The prepared fragments still alive.
  std::vector<GameObject*> fragments() const;
  // Moves the prepared fragments under parent (null: roots of the scene),
  // keeping their place in the world, activates them with this object's
  // motion, and forgets them.
  std::vector<GameObject*> Release(Transform* parent);
  // Cuts now and releases at once under parent (null: this object's parent):
  // for a break with nothing prepared. Empty when allowRuntimeSplit is off.
  std::vector<GameObject*> SplitNow(Transform* parent);
  // The outline actually cut (after the fallbacks), counter-clockwise.
  geometry::Polygon EffectiveOutline() const;

  static void Reflect(Fields<Fracture2D>& f);

 private:
  std::vector<GameObject*> Build(Transform* parent);
  std::vector<Handle<GameObject>> _fragments;
};

}  // namespace engine
