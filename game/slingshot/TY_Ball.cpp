/*
 * Takes a pooled ball through one turn. Initialize resets its trail and look, Fire starts the
 * turn's timer, the first ground touch replaces that timer, and DesSelf returns the ball to the
 * pool and asks the slingshot for the next one. The pending timer's id is kept in _desSelf so that
 * it can be replaced or cancelled.
 */
#include "game/slingshot/TY_Ball.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/LevelContract.h"
#include "game/level/TY_Level.h"
#include "game/looks/LookCatalogue.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/LaunchRules.h"
#include "game/slingshot/TY_SlingShot.h"

void TY_Ball::Awake() {
  KQ::PoolBase::Awake();
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) _ownLook = renderer->sprite;
}

void TY_Ball::Initialize() {
  _isDes = false;
  if (auto* trail = GetComponent<engine::TrailRenderer>()) {
    trail->time = 0;
    trail->Clear();
  }
  // The chosen look of the catalogue; look 0, the default, is the template's own picture.
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer || !Game_Mgr::exists() || !Game_Mgr::Instance()->Info) return;
  const int look = Game_Mgr::Instance()->Info->BallIndex;
  auto sprite = look == 0 ? nullptr : LookCatalogue::Get().BallSprite(look);
  renderer->sprite = sprite ? sprite : _ownLook;
}

void TY_Ball::Fire() {
  if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->time = 5;
  ScheduleDesSelf(LaunchRules::kTurnSeconds);
}

void TY_Ball::ScheduleDesSelf(float seconds) {
  // Cancelling first makes the newest deadline win: a ball landing 3 s into its 7 s turn ends at 5
  // s, and one landing at 6 s ends at 8 s.
  if (_desSelf) CancelInvoke(_desSelf);
  _desSelf = Invoke(seconds, [this] { DesSelf(); });
}

void TY_Ball::SetSimulated(bool on) {
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->simulated = on;
    if (!on) {
      // Clearing both velocities keeps a reused ball from carrying its last flight into the next
      // turn.
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
    }
  }
}

void TY_Ball::Touched(const std::string& tag) {
  // Later bounces must not schedule again, or a ball hopping on the ground would keep pushing its
  // end back.
  if (tag == LevelContract::kGroundTag && !_isDes) {
    _isDes = true;
    ScheduleDesSelf(LaunchRules::kAfterGroundSeconds);
  } else if (tag == LevelContract::kLaserTag) {
    KQ::PoolBase* effect = KQ::PoolMgr::GetPoolPre("TY_LightningExplosionBlue", nullptr);
    effect->transform()->SetPosition(transform()->position());
  }
}

void TY_Ball::OnCollisionEnter2D(engine::Collision2D& collision) { Touched(collision.tag()); }

// Laser beams are triggers: the ball flies on through them.
void TY_Ball::OnTriggerEnter2D(engine::Collider2D* other) {
  if (other) Touched(other->gameObject()->tag);
}

void TY_Ball::DesSelf() {
  _desSelf = {};
  KQ::PoolMgr::EnqueuePoolPre(this);
  if (!Game_Mgr::exists()) return;
  TY_Level* level = Game_Mgr::Instance()->Level();
  if (level && level->SlingShot) level->SlingShot->CreateBall();
}

void TY_Ball::Des() {
  KQ::PoolBase::Des();
  // A ball taken away in mid-turn has to drop its timer, or DesSelf would still run and load
  // another ball.
  if (_desSelf) CancelInvoke(_desSelf);
  _desSelf = {};
}

GLASSFALL_COMPONENT(TY_Ball)
