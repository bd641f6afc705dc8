// Base of every loadable asset (sprites, clips, text, fonts, ...): what
// Resources caches by path and what template fields refer to by path.
#pragma once

#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // Resource path without extension, relative to the content root ("Sprites/ball_00").
  std::string path;
};

}  // namespace engine
