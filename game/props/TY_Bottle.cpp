#include "game/props/TY_Bottle.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/MusicUtil.h"
#include "framework/views/ViewMgr.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_SoulEvilDeath.h"
#include "game/props/LevelLoss.h"
#include "game/props/PropTags.h"
#include "game/props/Shatter.h"
#include "game/session/Game_Mgr.h"
#include "screens/store/TY_StorePanel.h"

void TY_Bottle::Start() {
  if (auto* picture = GetComponent<engine::SpriteRenderer>()) {
    picture->sortingLayerName = kLayer;
    // Look 0 keeps the level's own picture; the others come from the store.
    // Protected bottles always keep their own picture: the store's looks are
    // all target bottles, and the player must still tell the two apart.
    const int look = props::Session()->Info ? props::Session()->Info->BottleIndex : 0;
    if (look != 0 && !CompareTag(props::kProtectedBottleTag))
      if (auto sprite = KQ::ViewMgr::GetViewPage<TY_StorePanel>()->BottleSprite(look)) picture->sprite = sprite;
  }
  _breaker = props::ShatterComponent(gameObject());
  props::PrepareShatter(_breaker.Get());
}

void TY_Bottle::Break() {
  _isDes = true;
  props::Shatter(gameObject(), _breaker.Get());
}

void TY_Bottle::OnCollisionEnter2D(engine::Collision2D& collision) {
  Game_Mgr* session = props::Session();
  if (CompareTag(props::kProtectedBottleTag)) {
    // The first contact is the bottle settling on its support: it arms it.
    if (!session->IsWin && isPoison && !_isDes) {
      const engine::Vec3 at = transform()->position();
      Break();
      props::LoseLevel("bottle");
      effects::SpawnEffect<TY_SoulEvilDeath>(at);
    }
    isPoison = true;
  }
  if (!collision.CompareTag(props::kGroundTag) || _isDes) {
    session->PlayBottle();
    return;
  }
  Break();
  session->RemoveBottlesCount();
  KQ::MusicUtil::Instance()->PlayEffectMusic(kBreakSound, false, false);
}

GLASSFALL_COMPONENT(TY_Bottle)
