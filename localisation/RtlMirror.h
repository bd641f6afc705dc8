// RtlMirror: mirrors its element within its parent while the language is
// written right to left (Arabic): its anchors, pivot and place swap sides,
// and a text on it aligns to the other side. Put it on the parts of a page
// whose order follows the reading direction (an icon before its number, two
// counters side by side, a caption before its value). Back in a
// left-to-right language the element is exactly where its template put it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/TextAnchor.h"
#include "framework/core/MessageCenter.h"

namespace Velmaro::ToolUtil {

class RtlMirror : public engine::Behaviour {
 public:
  bool mirrored() const { return _mirrored; }
  // Lays the element out for the current language (the handler of "AmendInitLanguageTool").
  void Apply(MessageEntity* entity = nullptr);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // The template's layout, the one left-to-right languages use.
  engine::Vec2 _anchorMin, _anchorMax, _pivot, _position;
  engine::TextAnchor _alignment = engine::TextAnchor::MiddleCenter;
  bool _mirrored = false;
  bool _registered = false;
};

}  // namespace Velmaro::ToolUtil
