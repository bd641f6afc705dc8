// TY_Ball: the recycled ball. Flies under physics once fired, and ends its
// turn 7 s after the launch or 2 s after it first touches the ground.
#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Sprite;
}

class TY_Ball : public KQ::PoolBase {
 public:
  bool _isDes = false;

  TY_Ball() { IsSole = false; }
  void Awake() override;
  void Initialize() override;
  void Des() override;
  void Fire();
  void DesSelf();
  void OnCollisionEnter2D(engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // Physics simulation of the ball's body on or off (off while it waits in the pouch).
  void SetSimulated(bool on);

 private:
  void Touched(const std::string& tag);
  void ScheduleDesSelf(float seconds);
  engine::RoutineId _desSelf;
  std::shared_ptr<engine::Sprite> _ownLook;  // the template's picture, worn for the default look
};
