// TY_BottlesDisplay: the counter of target bottles still to fall, beside the
// balls in the in-level bar. It follows the session's count and, each time a
// bottle falls, bursts and swells for a moment.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

class TY_BottlesDisplay : public engine::Behaviour {
 public:
  static constexpr float kPopScale = 1.35f;
  static constexpr float kPopSeconds = 0.25f;

  engine::Handle<engine::Text> _bottlesCount;
  engine::Handle<engine::ParticleSystem> _ps;

  int ShownCount() const { return _shown; }

  static void Reflect(engine::Fields<TY_BottlesDisplay>& f);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void ShowCount(int count);
  int _shown = -1;
};
