#include "game/props/TY_Bottle.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/MusicUtil.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_ScorePopup.h"
#include "game/effects/TY_SoulEvilDeath.h"
#include "game/level/LevelContract.h"
#include "game/looks/LookCatalogue.h"
#include "game/props/Shatter.h"
#include "game/session/Game_Mgr.h"

void TY_Bottle::Start() {
  if (auto* picture = GetComponent<engine::SpriteRenderer>()) {
    picture->sortingLayerName = kLayer;
    // Look 0 keeps the level's own picture; the others come from the catalogue.
    // Only target bottles change: the looks are all target bottles, and the
    // player must still tell a protected bottle apart.
    const int look = Game_Mgr::Instance()->Info ? Game_Mgr::Instance()->Info->BottleIndex : 0;
    if (look != 0 && CompareTag(LevelContract::kTargetBottleTag))
      if (auto sprite = LookCatalogue::Get().BottleSprite(look)) picture->sprite = sprite;
  }
  _breaker = props::ShatterComponent(gameObject());
  props::PrepareShatter(_breaker.Get());
}

void TY_Bottle::Break(engine::Vec2 hit) {
  _isDes = true;
  props::Shatter(gameObject(), _breaker.Get(), hit);
}

void TY_Bottle::OnCollisionEnter2D(engine::Collision2D& collision) {
  Game_Mgr* session = Game_Mgr::Instance();
  if (CompareTag(LevelContract::kProtectedBottleTag)) {
    // The first contact is the bottle settling on its support (the ground
    // too): it arms it.
    if (!session->IsWin && isPoison && !_isDes) {
      const engine::Vec3 at = transform()->position();
      Break(props::HitPoint(collision, gameObject()));
      session->LoseLevel("bottle");
      effects::SpawnEffect<TY_SoulEvilDeath>(at);
    }
    isPoison = true;
  }
  // Only a target bottle falls for the win: a protected or untagged one on the ground just clinks.
  if (!collision.CompareTag(LevelContract::kGroundTag) || _isDes || !CompareTag(LevelContract::kTargetBottleTag)) {
    session->PlayBottle();
    return;
  }
  const engine::Vec3 at = transform()->position();
  Break(props::HitPoint(collision, gameObject()));
  TY_ScorePopup::Play({at.x, at.y + kPopupRise, at.z});
  session->RemoveBottlesCount();
  KQ::MusicUtil::Instance()->PlayEffectMusic(kBreakSound, false, false);
}

GLASSFALL_COMPONENT(TY_Bottle)
