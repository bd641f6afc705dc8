// Input: the pointer (mouse or first touch), a second touch, the wheel and
// keys, as the frame sees them. Screen positions are pixels of the 1280x720
// reference view, origin at the top left, y downwards (a window maps its own
// pixels through the letterbox).
#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
  None,
  Escape, Return, Space, Backspace, Tab,
  Left, Right, Up, Down,
  F1, F11,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
};

class Input {
 public:
  // button 0 is the pointer (left mouse button or first touch).
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 mousePosition();
  static int touchCount();  // fingers down (a mouse counts none); 2 or more trips the two-touch guard
  static float mouseScrollDelta();  // wheel steps this frame, positive away from the user
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);  // went up this frame
};

}  // namespace engine
