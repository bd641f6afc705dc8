/*
 * Runs one score pop-up from hand-out to return: Play takes it from the pool, and Begin places it,
 * starts the rise and the fade, and schedules its return.
 */
#include "game/effects/TY_ScorePopup.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "framework/views/PoolMgr.h"

TY_ScorePopup* TY_ScorePopup::Play(engine::Vec3 at, const std::string& text) {
  TY_ScorePopup* popup = KQ::PoolMgr::GetPoolPre<TY_ScorePopup>(nullptr);
  popup->Begin(at, text);
  return popup;
}

engine::TextMesh* TY_ScorePopup::Label() const { return GetComponentInChildren<engine::TextMesh>(true); }

void TY_ScorePopup::Begin(engine::Vec3 at, const std::string& text) {
  // A recycled pop-up may still hold the tweens and the return of its last life.
  engine::Tween::KillTweensOf(transform());
  if (_return) CancelInvoke(_return);
  transform()->SetPosition(at);
  // From y = 2 it rises to 2.9.
  engine::Tween::MoveY(transform(), at.y + kRise, kSeconds).SetEase(engine::Ease::OutQuad);
  if (engine::TextMesh* label = Label()) {
    engine::Tween::KillTweensOf(label);
    label->text = text;
    // The previous life's fade may have left the text transparent.
    label->color.a = 1;
    // The fade waits 0.45 s and lasts 0.45 s, ending as the return falls due. Naming the label as
    // target lets KillTweensOf(label) find it.
    engine::Tween::Float(1, 0, kSeconds - kFadeAfter, [label](float a) { label->color.a = a; }, label)
        .SetDelay(kFadeAfter);
  }
  _return = Invoke(kSeconds, [this] {
    _return = {};
    KQ::PoolMgr::EnqueuePoolPre(this);
  });
}

// The tweens are stopped before the base teardown because the fade holds a raw pointer to the
// label.
void TY_ScorePopup::Des() {
  engine::Tween::KillTweensOf(transform());
  if (engine::TextMesh* label = Label()) engine::Tween::KillTweensOf(label);
  KQ::PoolBase::Des();
}

GLASSFALL_COMPONENT(TY_ScorePopup)
