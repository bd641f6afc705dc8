// Letterbox: how the 1280x720 reference view sits in an output of another
// size: scaled uniformly to fit, centred, with bars on the two other sides.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
  float scale = 1;    // output pixels per reference pixel
  float offsetX = 0;  // output pixels left of the view
  float offsetY = 0;  // output pixels above the view
  int outputWidth = 1280, outputHeight = 720;

  static Letterbox Fit(int outputWidth, int outputHeight);
  // Output pixels to reference pixels (points on the bars fall outside 0..1280 x 0..720).
  Vec2 ToReference(Vec2 output) const { return {(output.x - offsetX) / scale, (output.y - offsetY) / scale}; }
  Vec2 ToOutput(Vec2 reference) const { return {reference.x * scale + offsetX, reference.y * scale + offsetY}; }
  bool InsideView(Vec2 output) const;
};

}  // namespace engine
