/*
 * On its first contact with an object carrying the ball's tag, reparents the block to the node
 * found by the brick's tag; IsSetPar makes later contacts do nothing.
 */
#include "game/props/TY_StoneBlock.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "game/level/LevelContract.h"

void TY_StoneBlock::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (IsSetPar || !collision.CompareTag(LevelContract::kBallTag)) return;
  // Set before the brick is looked up, so a level without one is searched only once.
  IsSetPar = true;
  // No "Brick" node in the level: the block stays where it is.
  if (engine::GameObject* brick = engine::GameObject::FindWithTag(LevelContract::kBrickTag))
    transform()->SetParent(brick->transform(), true);
}

void TY_StoneBlock::Reflect(engine::Fields<TY_StoneBlock>& f) { f("IsSetPar", &TY_StoneBlock::IsSetPar); }

GLASSFALL_COMPONENT(TY_StoneBlock)
