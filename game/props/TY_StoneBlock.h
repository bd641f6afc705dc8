// TY_StoneBlock: a stone that, once the ball hits it, joins the node tagged
// "Brick" (keeping where it is in the world) and moves with it from then on.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

class TY_StoneBlock : public engine::Behaviour {
 public:
  bool IsSetPar = false;

  void OnCollisionEnter2D(engine::Collision2D& collision) override;

  static void Reflect(engine::Fields<TY_StoneBlock>& f);
};
