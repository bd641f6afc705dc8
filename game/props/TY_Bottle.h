// TY_Bottle: a bottle of a level (a child named with "bottle" of the
// "BottleObjs" node). A target bottle (tag "pig") that reaches the ground
// breaks and counts towards the win; a protected bottle (tag "bottle") arms
// itself on its first contact and loses the level if anything touches it
// afterwards; every other touch clinks, and no other bottle ever counts. A
// bottle that counts shows a "+1" rising where it broke.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/fracture/Fracture2D.h"

class TY_Bottle : public engine::Behaviour {
 public:
  static constexpr const char* kBreakSound = "Pig Sound";
  static constexpr const char* kLayer = "Foreground";
  // The "+1" of a bottle that counts starts this far above the bottle's centre.
  static constexpr float kPopupRise = 0.5f;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  bool IsBroken() const { return _isDes; }
  bool IsArmed() const { return isPoison; }
  engine::Fracture2D* Breaker() const { return _breaker.Get(); }

 protected:
  void Start() override;

 private:
  // Breaks the bottle, its pieces bursting away from the world point hit.
  void Break(engine::Vec2 hit);

  bool _isDes = false;
  engine::Handle<engine::Fracture2D> _breaker;
  bool isPoison = false;
};
