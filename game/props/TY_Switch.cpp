#include "game/props/TY_Switch.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/Animation.h"
#include "framework/audio/MusicUtil.h"
#include "game/level/LevelContract.h"

void TY_Switch::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (!collision.CompareTag(LevelContract::kBallTag) && !collision.CompareTag(LevelContract::kStoneTag)) return;
  // Two parties may begin touching it in the same step, before its collider
  // is out of the simulation: it still fires once.
  if (_thrown) return;
  _thrown = true;
  if (Move) Move->SetEnabled(true);
  if (auto* own = GetComponent<engine::Collider2D>()) own->SetEnabled(false);
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(true);
  KQ::MusicUtil::Instance()->PlayEffectMusic(kSound, false, false);
}

void TY_Switch::Reflect(engine::Fields<TY_Switch>& f) { f("Move", &TY_Switch::Move); }

GLASSFALL_COMPONENT(TY_Switch)
