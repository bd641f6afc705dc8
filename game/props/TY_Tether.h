// TY_Tether: the arm drawn from the node that carries stone blocks (the first
// object tagged "Brick", a turning wheel) to this node's parent, so a player
// sees what a stone block will ride round on once the ball hits it. Only a
// picture (the line drawer on the same object): no body, no collider.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class TY_Tether : public engine::Behaviour {
 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Handle<engine::Transform> _carrier;
  engine::Handle<engine::LineRenderer> _line;
};
