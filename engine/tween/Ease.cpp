#include "engine/tween/Ease.h"

namespace engine {

float EaseValue(Ease ease, float t, float overshoot) {
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2 * t * t;
      {
        float u = 2 - 2 * t;
        return 1 - u * u / 2;
      }
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
      // The two halves use a larger overshoot so each half bulges like the one-sided curves.
      const float s2 = s * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s2 + 1) * u - s2) / 2;
      }
      float u = 2 * t - 2;
      return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
    }
  }
  return t;
}

}  // namespace engine
