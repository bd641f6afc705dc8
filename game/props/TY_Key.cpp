#include "game/props/TY_Key.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/Animation.h"
#include "framework/audio/MusicUtil.h"
#include "framework/core/DelayTimerTool.h"
#include "game/level/LevelContract.h"

void TY_Key::OnCollisionEnter2D(engine::Collision2D& collision) {
  if (!collision.CompareTag(LevelContract::kBallTag)) return;
  gameObject()->SetActive(false);
  if (engine::GameObject* cage = MettleWorldCage.Get())
    if (auto* animator = cage->GetComponent<engine::Animator>()) animator->Play(kOpenAnimation);
  KQ::MusicUtil::Instance()->PlayEffectMusic(kSound, false, false);
  // The key is inactive by now: the delayed call holds only a weak handle to
  // the cage, which may be gone with its level by the time it runs.
  engine::Handle<engine::GameObject> cage = MettleWorldCage;
  KQ::DelayTimerTool::DelayTimer(
      kCageSeconds,
      [cage] {
        if (cage) cage->SetActive(false);
      },
      0);
}

void TY_Key::Reflect(engine::Fields<TY_Key>& f) { f("MettleWorldCage", &TY_Key::MettleWorldCage); }

GLASSFALL_COMPONENT(TY_Key)
