// ScrollHint: shows that a list scrolls. On a track (this object's image) a
// thumb is sized to the share of the list in view and placed where the view
// is; a fade covers each edge beyond which more of the list lies. With the
// whole list in view the track, the thumb and the fades are hidden.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollHint : public engine::Behaviour {
 public:
  engine::Handle<engine::ScrollRect> Scroll;
  engine::Handle<engine::RectTransform> Thumb;  // a child of the track, anchored to its top edge
  engine::Handle<engine::GameObject> FadeTop;
  engine::Handle<engine::GameObject> FadeBottom;
  static constexpr float kMinThumb = 36;  // reference pixels

  // The share of the list's height in view, 1 when it all fits (or nothing is set).
  float VisibleShare() const;

  static void Reflect(engine::Fields<ScrollHint>& f);

 protected:
  void LateUpdate() override;

 private:
  void ShowHint(bool shown);
};
