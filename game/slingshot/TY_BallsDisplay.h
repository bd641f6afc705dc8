// TY_BallsDisplay: the in-level page that shows how many balls are left,
// with a small burst on each change.
#pragma once

#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

class TY_BallsDisplay : public KQ::ViewPage {
 public:
  engine::Handle<engine::Text> _ballsCount;
  engine::Handle<engine::ParticleSystem> _ps;

  void SetBallsCount(int count);
  int ShownCount() const { return _shown; }

  static void Reflect(engine::Fields<TY_BallsDisplay>& f);

 private:
  int _shown = 0;
};
