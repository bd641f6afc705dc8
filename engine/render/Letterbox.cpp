/*
 * Computes the largest uniform scale and the centring offsets that fit the reference view into an
 * output, and tests whether output points land on it.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace engine {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
  Letterbox l;
  l.outputWidth = std::max(outputWidth, 1);
  l.outputHeight = std::max(outputHeight, 1);
  // A 2560x1600 output gives scale 2, offsetX 0 and offsetY 80.
  l.scale = std::min(l.outputWidth / Camera::kViewWidth, l.outputHeight / Camera::kViewHeight);
  l.offsetX = (l.outputWidth - Camera::kViewWidth * l.scale) / 2;
  l.offsetY = (l.outputHeight - Camera::kViewHeight * l.scale) / 2;
  return l;
}

bool Letterbox::InsideView(Vec2 output) const {
  Vec2 r = ToReference(output);
  return r.x >= 0 && r.y >= 0 && r.x < Camera::kViewWidth && r.y < Camera::kViewHeight;
}

}  // namespace engine
