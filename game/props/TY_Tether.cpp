#include "game/props/TY_Tether.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/level/LevelContract.h"

void TY_Tether::Start() {
  _line = GetComponent<engine::LineRenderer>();
  if (engine::GameObject* carrier = engine::GameObject::FindWithTag(LevelContract::kBrickTag)) _carrier = carrier->transform();
  if (!_line) return;
  // In this node's own frame: the block hangs still by a turning wheel, then
  // rides round with it, so the wheel's centre stays put in the block's frame
  // and the arm is right whatever order the wheel and the arm move in.
  _line->useWorldSpace = false;
  _line->SetPositionCount(2);
  // Nothing to ride on: no arm.
  _line->SetEnabled(static_cast<bool>(_carrier) && transform()->parent() != nullptr);
  LateUpdate();
}

void TY_Tether::LateUpdate() {
  engine::Transform* parent = transform()->parent();
  if (!_line || !_carrier || !parent) return;
  const engine::Vec3 from = transform()->InverseTransformPoint(_carrier->position());
  const engine::Vec3 to = transform()->InverseTransformPoint(parent->position());
  _line->SetPosition(0, {from.x, from.y, 0});
  _line->SetPosition(1, {to.x, to.y, 0});
}

GLASSFALL_COMPONENT(TY_Tether)
