#include "game/props/TY_SetActive.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void TY_SetActive::Start() {
  engine::Transform* parent = transform()->parent();
  _coll = parent ? parent->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
  SetActiveTrue();
}

// The timers outlive the node's own deactivation (only destruction cancels
// them), which is what lets a hidden node switch itself back on.
void TY_SetActive::Schedule(void (TY_SetActive::*next)()) {
  if (_next) CancelInvoke(_next);
  _next = Invoke(kPhaseSeconds, [this, next] {
    _next = {};
    (this->*next)();
  });
}

void TY_SetActive::SetActiveTrue() {
  Schedule(&TY_SetActive::SetActiveFalse);
  gameObject()->SetActive(true);
  if (_coll) _coll->SetEnabled(true);
}

void TY_SetActive::SetActiveFalse() {
  gameObject()->SetActive(false);
  Schedule(&TY_SetActive::SetActiveTrue);
  if (_coll) _coll->SetEnabled(false);
}

GLASSFALL_COMPONENT(TY_SetActive)
