/*
 * Compares the session's bottle count with the shown one in each LateUpdate and rewrites the text
 * only when they differ. _shown is also the memory that tells a fall from a rise, so the
 * comparison has to come before ShowCount overwrites it.
 */
#include "game/slingshot/TY_BottlesDisplay.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/session/Game_Mgr.h"

namespace {

// No session (the page alone): nothing to count.
int BottlesLeft() { return Game_Mgr::exists() ? std::max(0, Game_Mgr::Instance()->BottlesCount()) : 0; }

}  // namespace

void TY_BottlesDisplay::OnEnable() {
  _shown = -1;  // a new level: show its count without a pop
  ShowCount(BottlesLeft());
}

void TY_BottlesDisplay::LateUpdate() {
  const int left = BottlesLeft();
  if (left == _shown) return;
  // Going from 5 to 4 pops; going from 0 to 5 only updates the number.
  const bool fell = _shown >= 0 && left < _shown;
  ShowCount(left);
  if (!fell) return;
  if (_ps) _ps->Play();
  if (engine::Text* text = _bottlesCount.Get()) {
    engine::Transform* t = text->transform();
    // The earlier pop is ended before the scale is set, or two tweens would drive it when bottles
    // fall in quick succession.
    engine::Tween::KillTweensOf(t, true);
    t->localScale = engine::Vec3{kPopScale, kPopScale, 1};
    engine::Tween::Scale(t, 1, kPopSeconds).SetEase(engine::Ease::OutBack);
  }
}

void TY_BottlesDisplay::ShowCount(int count) {
  _shown = count;
  if (_bottlesCount) _bottlesCount->text = std::to_string(count);
}

void TY_BottlesDisplay::Reflect(engine::Fields<TY_BottlesDisplay>& f) {
  f("_bottlesCount", &TY_BottlesDisplay::_bottlesCount)("_ps", &TY_BottlesDisplay::_ps);
}

GLASSFALL_COMPONENT(TY_BottlesDisplay)
