// Small enumerations of the tweening library. They are stored as integers in
// template files (a behaviour's loop type or rotate mode), so new members go
// at the end.
#pragma once

namespace engine {

// How a looping tween starts its next loop.
enum class LoopType {
  Restart,      // jumps back to the start value
  Yoyo,         // plays backwards, then forwards again
  Incremental,  // continues from the end value by the same change each loop
};

// How a rotation tween reads its angle (degrees about the view axis).
enum class RotateMode {
  Fast,           // to the given angle by the shortest way (never more than 180 degrees)
  FastBeyond360,  // to the given angle as written: from 0 to 720 turns twice
  WorldAxisAdd,   // adds the angle to the world rotation
  LocalAxisAdd,   // adds the angle to the local rotation
};

}  // namespace engine
