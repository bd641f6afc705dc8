// ExplodeOnClick: an object that shatters the first time it lands on the
// ground (its fragmentation component sits on the template with it).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fracture/Fracture2D.h"

class ExplodeOnClick : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(engine::Collision2D& collision) override;
  bool IsBroken() const { return _isDes; }

 protected:
  void Start() override;

 private:
  bool _isDes = false;
  engine::Handle<engine::Fracture2D> _breaker;
};
