// Shadow and Outline: effects on the Text of the same object: a copy in
// effectColor offset by effectDistance (Shadow), or four copies around it
// (Outline), drawn under the text. Images ignore them.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Shadow : public Behaviour {
 public:
  Shadow() { _wantsFrameCalls = false; }
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  // The offsets at which copies are drawn.
  virtual int copyCount() const { return 1; }
  virtual Vec2 copyOffset(int) const { return effectDistance; }
  static void Reflect(Fields<Shadow>& f);
};

class Outline : public Shadow {
 public:
  int copyCount() const override { return 4; }
  Vec2 copyOffset(int i) const override {
    const float sx[4] = {1, -1, 1, -1}, sy[4] = {1, 1, -1, -1};
    return {effectDistance.x * sx[i], effectDistance.y * sy[i]};
  }
};

}  // namespace engine
