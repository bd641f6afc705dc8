// TY_TimerBomb: a bomb that counts down Timer seconds on its display and,
// at 0, blows up in a flash and loses the level (unless it is already won).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/render/TextMesh.h"

class TY_TimerBomb : public engine::Behaviour {
 public:
  int Timer = 10;
  engine::Handle<engine::TextMesh> TimeText;

  bool IsCountingDown() const { return _isCountDown; }

  static void Reflect(engine::Fields<TY_TimerBomb>& f);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show();

  float _time = 0;
  bool _isCountDown = false;
};
