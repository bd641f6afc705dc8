// TY_SlingShot: the player's one action. Handles the pointer, the rubber
// bands, the dotted trajectory preview and the launch, and counts the shots.
// Attached by the level assembly to the level's "SlingShot" node.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/slingshot/LaunchRules.h"

namespace engine {
class LineRenderer;
}
class TY_Ball;

class TY_SlingShot : public engine::Behaviour {
 public:
  bool _isFollow = false;
  float _maxDis = LaunchRules::kMaxPull;
  int _count = 0;
  int _targetCount = 0;
  int length = 0;
  int oldLength = 0;
  float force = 0;
  float theta = 0;
  float euler = 0;
  float velocity = 0;
  bool isOnClick = false;
  bool isFire = false;
  bool isShot = false;
  engine::Vec3 offset{0.2f, 0.05f, 0};
  engine::Vec3 OnClickOffset;
  engine::Vec3 pos;
  engine::Vec3 centre;
  engine::Vec3 trajectoryOffset;
  engine::Handle<TY_Ball> ball;
  engine::Handle<engine::LineRenderer> TrajectoryLine, SlingBeltRenderer, Slingshoot1, Slingshoot2;
  engine::Handle<engine::Transform> Base, LeftOrigin, RightOrigin;
  bool _isPlaySlingShot = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Loads the next ball, or loses the level when none is left.
  void CreateBall();
  int GetCount() const { return _targetCount; }
  void Follow();
  void PlaySlingShot();
  // Whether a ball waits in the pouch, ready to be pulled.
  bool IsLoaded() const;

 private:
  void Release();
  void Pull();
  void FindParts();
  engine::Vec3 AnchorsMidpoint() const;
  void SetPouch(engine::Vec3 at);
  void SetBands(engine::Vec3 left, engine::Vec3 right);
  void TiltFrame(float degrees);
  void TieBands();
};
