// TY_KeyControls: the keys a desktop player expects, in the game scene.
// Escape opens the pause page in a level and elsewhere closes the page on top
// the way its own close or home control does (the result pages by their home
// button, the world page back to the home page, the level grid to its world
// page); on the home page it does nothing. R restarts the level the way the
// restart control of the page on top does. (F11, fullscreen, is the window's.)
#pragma once

#include "engine/core/Behaviour.h"

class TY_KeyControls : public engine::Behaviour {
 public:
  void Escape();
  void Restart();

 protected:
  void Update() override;
};
