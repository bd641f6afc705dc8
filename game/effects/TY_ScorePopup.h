// TY_ScorePopup: the "+1" that rises from a target bottle as it counts
// towards the win, and fades out; recycled through the pool. Its text (a
// TextMesh in its template) is drawn in front of the level.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/views/PoolBase.h"

namespace engine {
class TextMesh;
}

class TY_ScorePopup : public KQ::PoolBase {
 public:
  static constexpr const char* kText = "+1";
  static constexpr float kRise = 0.9f;       // world units over its life
  static constexpr float kSeconds = 0.9f;    // from hand-out to return
  static constexpr float kFadeAfter = 0.45f;

  // Takes a pop-up from the pool and starts it at a world position.
  static TY_ScorePopup* Play(engine::Vec3 at, const std::string& text = kText);

  void Des() override;

 private:
  void Begin(engine::Vec3 at, const std::string& text);
  engine::TextMesh* Label() const;
  engine::RoutineId _return;
};
