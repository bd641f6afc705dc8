/*
 * Adds up frame time and takes one off Timer for each second reached, rewriting the display, until
 * the count runs out and the attempt is lost through Game_Mgr. Start arms the countdown, and
 * Update does nothing until then.
 */
#include "game/props/TY_TimerBomb.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_FlashExplosionRadial.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_Camera.h"

void TY_TimerBomb::Start() {
  _isCountDown = true;
  Show();
}

void TY_TimerBomb::Show() {
  if (TimeText) TimeText->text = std::to_string(Timer);
}

void TY_TimerBomb::Update() {
  if (!_isCountDown) return;
  _time += engine::Time::deltaTime;
  if (_time < 1) return;
  Timer -= 1;
  _time = 0;
  Show();
  if (Timer > 0) return;
  // Cleared before the win check, so on either path the next frame returns at the top and the
  // count goes no further.
  _isCountDown = false;
  // After a win the count runs out harmlessly, and stops at 0.
  if (Game_Mgr::Instance()->IsWin) return;
  const engine::Vec3 at = transform()->position();
  gameObject()->SetActive(false);
  Game_Mgr::Instance()->LoseLevel("timer");
  effects::SpawnEffect<TY_FlashExplosionRadial>(at);
  if (TY_Camera::exists()) TY_Camera::Instance()->Shake();
}

void TY_TimerBomb::Reflect(engine::Fields<TY_TimerBomb>& f) {
  f("Timer", &TY_TimerBomb::Timer)("TimeText", &TY_TimerBomb::TimeText);
}

GLASSFALL_COMPONENT(TY_TimerBomb)
