// TY_Switch: a switch that the ball (or a falling stone) throws once. It
// starts its machinery (a TY_Move left disabled in the template), turns its
// own collider off so it cannot fire again, and plays its animation.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "game/props/TY_Move.h"

class TY_Switch : public engine::Behaviour {
 public:
  static constexpr const char* kSound = "CageOpen";

  engine::Handle<TY_Move> Move;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;
  bool IsThrown() const { return _thrown; }

  static void Reflect(engine::Fields<TY_Switch>& f);

 private:
  bool _thrown = false;
};
