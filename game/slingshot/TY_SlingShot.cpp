/*
 * Turns a press, drag and release into a launched ball. Update picks the stage from two flags:
 * with isFire clear it reads the pointer, and Pull sets isFire on letting go; Release then springs
 * the pouch back over several frames until it sets isShot and gives the ball its velocity. Follow
 * keeps the bands at rest from then until CreateBall loads a ball and clears both flags. Pull
 * leaves pos and force behind for Release, and both measure from centre, the rest point between
 * the anchors.
 */
#include "game/slingshot/TY_SlingShot.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/MusicUtil.h"
#include "framework/core/DelayTimerTool.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/LevelContract.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_Ball.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "game/slingshot/TY_Camera.h"
#include "widgets/UIObjectMask.h"

using engine::Vec3;

namespace {

Vec3 PointerWorld() {
  engine::Camera* cam = engine::Camera::main();
  engine::Vec2 screen = engine::Input::mousePosition();
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{};
}

// Whether the press landed on a screen control of a marked canvas, so it must not start a pull.
bool PointerOverControl() { return KQ::CheckClickUIObj::CheckGuiRaycastObjects(); }

engine::LineRenderer* LineOf(engine::Transform* root, const char* child) {
  engine::Transform* t = root->Find(child);
  return t ? t->gameObject()->GetComponent<engine::LineRenderer>() : nullptr;
}

void SetLayer(engine::Transform* t, const char* layer) {
  if (!t) return;
  if (auto* r = t->gameObject()->GetComponent<engine::SpriteRenderer>()) r->sortingLayerName = layer;
}

// Matching by type name avoids needing the TY_Move class here. The answer decides whether Update
// recomputes the rest point while no pull is under way.
bool ParentMoves(engine::Transform* t) {
  engine::Transform* parent = t->parent();
  if (!parent) return false;
  for (auto& c : parent->gameObject()->components())
    if (const engine::TypeInfo* type = c->Type(); type && type->name == "TY_Move") return true;
  return false;
}

Vec3 Flat(Vec3 v) { return {v.x, v.y, 0}; }

}  // namespace

void TY_SlingShot::Start() {
  _isFollow = ParentMoves(transform());
  Game_Mgr* mgr = Game_Mgr::Instance();
  mgr->SetBottlesCount(static_cast<int>(engine::GameObject::FindGameObjectsWithTag(LevelContract::kTargetBottleTag).size()));
  // The number serves as the stock of balls: CreateBall takes one from _count at each load, and
  // Pull takes one from _targetCount at each shot. With 3, the page is set to 3 and then to 2 as
  // the first ball is loaded, so it shows the balls still waiting.
  _count = _targetCount = mgr->GetTargetBottle();
  KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->SetBallsCount(_count);

  FindParts();
  // Needed before CreateBall, which places the ball on centre.
  centre = AnchorsMidpoint();
  SetBands(centre, centre);
  TieBands();
  CreateBall();
  // The frame's own angle has to be read before the first tilt, since pulls lean from it and
  // releases return to it.
  euler = Base ? Base->rotation() : 0;
  if (ball) SetPouch(ball->transform()->position());

  if (TrajectoryLine) {
    TrajectoryLine->textureMode = engine::LineTextureMode::Tile;
    TrajectoryLine->SetEnabled(false);
    if (mgr->GetWorldIndex() == 1) TrajectoryLine->endColor = engine::Color::White();
  }
  for (auto* band : {Slingshoot1.Get(), Slingshoot2.Get()})
    if (band) band->sortingLayerName = "Foreground";
  if (SlingBeltRenderer) SlingBeltRenderer->sortingLayerName = "Gameplay";
  SetLayer(transform()->Find(LevelContract::kLeftArm), "Gameplay");
  SetLayer(transform()->Find(LevelContract::kRightArm), "Gameplay");
}

void TY_SlingShot::FindParts() {
  engine::Transform* root = transform();
  Base = root->Find(LevelContract::kFrame);
  LeftOrigin = root->Find(LevelContract::kLeftAnchor);
  RightOrigin = root->Find(LevelContract::kRightAnchor);
  // Falling back to the root lets AnchorsMidpoint and TieBands use both anchors without a check.
  if (!LeftOrigin) LeftOrigin = root;
  if (!RightOrigin) RightOrigin = root;
  TrajectoryLine = LineOf(root, LevelContract::kTrajectoryLine);
  Slingshoot1 = LineOf(root, LevelContract::kLeftBand);
  Slingshoot2 = LineOf(root, LevelContract::kRightBand);
  SlingBeltRenderer = LineOf(root, LevelContract::kPouchLine);
  // Points 0 and 1 are written by index later, so each line must have at least two.
  for (auto* line : {Slingshoot1.Get(), Slingshoot2.Get(), SlingBeltRenderer.Get()})
    if (line && line->positionCount() < 2) line->SetPositionCount(2);
}

Vec3 TY_SlingShot::AnchorsMidpoint() const {
  return Flat((LeftOrigin->position() + RightOrigin->position()) * 0.5f);
}

void TY_SlingShot::SetPouch(Vec3 at) {
  if (!SlingBeltRenderer) return;
  SlingBeltRenderer->SetPosition(0, at + offset);
  SlingBeltRenderer->SetPosition(1, at - offset);
}

void TY_SlingShot::SetBands(Vec3 left, Vec3 right) {
  if (Slingshoot1) Slingshoot1->SetPosition(0, left);
  if (Slingshoot2) Slingshoot2->SetPosition(0, right);
}

void TY_SlingShot::Update() {
  // No press is read during a shot, so a second pull cannot start before the next ball is loaded.
  if (isFire) {
    if (isShot) {
      Follow();
    } else {
      Release();
    }
    return;
  }
  if (engine::Input::GetMouseButtonDown(0)) {
    isOnClick = !PointerOverControl();
    // Keeping the gap between ball and pointer stops the ball from jumping to the press; a pull is
    // measured by how far the pointer moves, wherever it went down.
    if (ball) OnClickOffset = ball->transform()->position() - PointerWorld();
  }
  if (isOnClick) {
    Pull();
  } else if (_isFollow) {
    Follow();
    if (ball) ball->transform()->SetPosition(centre);
  }
}

void TY_SlingShot::TiltFrame(float degrees) {
  if (Base) Base->SetRotation(degrees);
}

// The bands' far ends on the anchors, wherever the frame leans.
void TY_SlingShot::TieBands() {
  if (Slingshoot1) Slingshoot1->SetPosition(1, Flat(LeftOrigin->position()));
  if (Slingshoot2) Slingshoot2->SetPosition(1, Flat(RightOrigin->position()));
}

// The pouch springs back halfway each frame, and the frame's tilt with it;
// near the rest point the ball is launched and the frame stands as it was
// built, so every shot starts from the same pose.
void TY_SlingShot::Release() {
  // Each frame halves what is left: a pull of 2.5 units shrinks to 1.25, 0.625, 0.3125, 0.156 and
  // 0.078, so the ball leaves on the fifth frame, the first below 0.1.
  pos += (centre - pos) * LaunchRules::kSpringBack;
  if (Base) TiltFrame(Base->rotation() + (euler - Base->rotation()) * LaunchRules::kSpringBack);
  TieBands();
  SetBands(pos - offset, pos + offset);
  if (ball) ball->transform()->SetPosition(pos);
  SetPouch(pos);
  if (Vec3::Distance(pos, centre) >= LaunchRules::kLaunchDistance) return;
  isShot = true;
  TiltFrame(euler);
  TieBands();
  if (!ball) return;
  ball->SetSimulated(true);
  // The pouch is still slightly on the pulled side here, so d keeps the pull's direction and the
  // minus sign sends the ball the other way: 2 units to the left gives a velocity of 20 to the
  // right. A pouch exactly on centre gives no direction and so no speed.
  engine::Vec2 d = (pos - centre).xy();
  engine::Vec2 dir = d.Magnitude() < 0.00001f ? engine::Vec2{} : d.Normalized();
  if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(dir * -force);
}

void TY_SlingShot::Pull() {
  if (engine::Input::GetMouseButton(0)) {
    // The rest point is the anchors' midpoint with the frame in its own pose:
    // the frame's tilt must not move it, or the same pull would give another
    // speed and direction once the frame leans.
    TiltFrame(euler);
    centre = AnchorsMidpoint();
    Vec3 p = PointerWorld() + OnClickOffset;
    pos = {p.x, p.y, 0};
    velocity = LaunchRules::kSpeedPerUnit * Vec3::Distance(centre, pos);
    // A pull of 1.5 units gives 15. One of 4 units would give 40, so the speed is held at 25 and
    // the pouch is brought back along the same line to _maxDis from centre.
    if (velocity > LaunchRules::kMaxSpeed) {
      velocity = LaunchRules::kMaxSpeed;
      pos = centre + (pos - centre).Normalized() * _maxDis;
    }
    force = velocity;
    // This length also decides whether the pull fires: 1 unit gives speed 10 and 3 points, which
    // does not; 1.2 units gives 12 and 3.6, rounded to 4, which does.
    length = LaunchRules::PreviewLength(force);
    // The angle runs from the pouch to the rest point, the way the ball will fly.
    theta = std::atan2(centre.y - pos.y, centre.x - pos.x);
    if (Base) TiltFrame(LaunchRules::FrameTilt(euler, velocity, pos.x < Base->position().x));
    TieBands();  // to the leaning arms
    float g = engine::Physics2D::gravity().y;
    if (TrajectoryLine) {
      TrajectoryLine->SetPositionCount(std::max(length, 0));
      // The curve is reckoned from centre, where the ball is let go, not from the pouch. Point 0
      // is left out here and put on the pouch below once the pull is long enough to fire.
      for (int i = 1; i < length; ++i) {
        float t = static_cast<float>(i) * LaunchRules::kPreviewStep;
        TrajectoryLine->SetPosition(i, {centre.x + t * velocity * std::cos(theta),
                                        centre.y + t * velocity * std::sin(theta) + t * t * g / 2, 0});
      }
    }
    if (LaunchRules::Fires(length)) {
      if (TrajectoryLine) {
        TrajectoryLine->SetEnabled(true);
        TrajectoryLine->SetPosition(0, pos);
        trajectoryOffset.x -= 5 * engine::Time::deltaTime;
        TrajectoryLine->material()->SetTextureOffset("_MainTex", {trajectoryOffset.x, 0});
      }
      if (Slingshoot1) Slingshoot1->SetEnabled(true);
      if (Slingshoot2) Slingshoot2->SetEnabled(true);
      SetBands(pos - offset, pos + offset);
      if (ball) ball->transform()->SetPosition(pos);
      // A change of preview length triggers the sound, so holding the pouch still stays silent.
      if (length != oldLength) PlaySlingShot();
      oldLength = length;
    } else {
      if (TrajectoryLine) TrajectoryLine->SetEnabled(false);
      // Too short a pull leaves the ball at rest, which shows the player that letting go will not
      // fire.
      if (ball) ball->transform()->SetPosition(centre);
      SetBands(centre, centre);
    }
    if (ball) SetPouch(ball->transform()->position());
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    // The length and force computed on the latest held frame decide the shot.
    if (LaunchRules::Fires(length) && ball) {
      isFire = true;
      // The turn's timer starts at letting go, so the spring back counts towards it.
      ball->Fire();
      if (TrajectoryLine) TrajectoryLine->SetEnabled(false);
      TY_Camera::Instance()->target = ball->transform();
      KQ::MusicUtil::Instance()->PlayEffectMusic("Whoosh Sound", false, false);
      _targetCount -= 1;
    } else {
      TiltFrame(euler);  // a pull too short to fire: the frame stands up again with the ball at rest
      TieBands();
    }
    isOnClick = false;
  }
}

// Serves both an empty sling after a launch and one carried by a moving parent, where centre must
// be taken afresh each frame.
void TY_SlingShot::Follow() {
  centre = AnchorsMidpoint();
  SetBands(centre, centre);
  TieBands();
  SetPouch(centre);
}

void TY_SlingShot::CreateBall() {
  TY_Camera::Instance()->target = nullptr;
  Game_Mgr* mgr = Game_Mgr::Instance();
  if (_count > 0) {
    // Cleared only when a ball is loaded: after the last shot isFire stays set and presses remain
    // unread.
    isFire = isShot = false;
    ball = KQ::PoolMgr::GetPoolPre<TY_Ball>(nullptr);
    ball->transform()->SetPosition(centre);
    // Physics stays off until Release launches the ball, or gravity would pull it out of the
    // pouch.
    ball->SetSimulated(false);
    _count -= 1;
    KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->SetBallsCount(_count);
    return;
  }
  ball = nullptr;
  mgr->LoseLevel("balls");  // nothing when the attempt has already ended
}

bool TY_SlingShot::IsLoaded() const { return ball && !isFire && !isOnClick; }

void TY_SlingShot::PlaySlingShot() {
  if (_isPlaySlingShot) return;
  _isPlaySlingShot = true;
  // The timer may run after the slingshot is gone, so it holds a handle it can test instead of a
  // bare pointer.
  engine::Handle<TY_SlingShot> self = this;
  KQ::DelayTimerTool::DelayTimer(1, [self] {
    if (self) self->_isPlaySlingShot = false;
  }, 0);
  KQ::MusicUtil::Instance()->PlayEffectMusic("Sling shot", false, false);
}

void TY_SlingShot::OnDestroy() {
  // ball still refers to the fired one until CreateBall replaces it, so this returns a ball in
  // flight as well as one in the pouch.
  if (ball) KQ::PoolMgr::EnqueuePoolPre(ball.Get());
  ball = nullptr;
}

GLASSFALL_COMPONENT(TY_SlingShot)
