// CanvasGroup: fades and shields a whole UI subtree. alpha multiplies every
// colour below; interactable false makes the controls below unresponsive;
// blocksRaycasts false lets presses pass through the subtree.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  CanvasGroup() { _wantsFrameCalls = false; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  static void Reflect(Fields<CanvasGroup>& f);
};

// RectMask2D: the elements below are drawn, and take presses, only inside
// this element's rectangle (on screen, axis-aligned).
class RectMask2D : public Behaviour, public IClipper {
 public:
  RectMask2D() { _wantsFrameCalls = false; }
  const GameObject* clipObject() const override { return gameObject(); }
};

// Mask: clips like RectMask2D; showMaskGraphic false hides the mask's own graphic.
class Mask : public Behaviour, public IClipper {
 public:
  Mask() { _wantsFrameCalls = false; }
  const GameObject* clipObject() const override { return gameObject(); }
  bool showMaskGraphic = true;
  static void Reflect(Fields<Mask>& f);
};

}  // namespace engine
