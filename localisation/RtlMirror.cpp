/*
 * Flips an element's horizontal layout for right-to-left languages and restores it for others.
 * Awake records the template's layout, and Apply computes from that record rather than from the
 * current values, so repeated calls never flip an element back. Awake must therefore run before
 * the first Apply.
 */
#include "localisation/RtlMirror.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"

namespace Velmaro::ToolUtil {

namespace {

MessageCenter::DelMessageDelivery MirrorHandler(RtlMirror* mirror) {
  return MessageCenter::DelMessageDelivery(mirror, &RtlMirror::Apply);
}

// The same row, the other column: left and right swap, the centre stays.
engine::TextAnchor OtherSide(engine::TextAnchor a) {
  // Relies on anchors being numbered three to a row: 3 (row 1, column 0) becomes 5, and 4 stays 4.
  const int i = static_cast<int>(a), row = i / 3, column = i % 3;
  return static_cast<engine::TextAnchor>(row * 3 + (2 - column));
}

}  // namespace

void RtlMirror::Awake() {
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    _anchorMin = rt->anchorMin;
    _anchorMax = rt->anchorMax;
    _pivot = rt->pivot;
    _position = rt->anchoredPosition;
  }
  if (auto* text = GetComponent<engine::Text>()) _alignment = text->alignment;
}

void RtlMirror::OnEnable() {
  // Applied on every enable, while the listener is added only once.
  Apply();
  if (_registered) return;
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage, MirrorHandler(this));
  _registered = true;
}

void RtlMirror::OnDestroy() {
  if (_registered) MessageCenter::RemoveMsgListener(LanguageManager::kChangedMessage, MirrorHandler(this));
  _registered = false;
}

void RtlMirror::Apply(MessageEntity*) {
  _mirrored = language::IsRightToLeft(LanguageManager::Instance()->LanguageType());
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    if (_mirrored) {
      // Minimum and maximum trade places to stay in order: an x range of 0 to 0.25 becomes 0.75 to
      // 1.
      rt->anchorMin = {1 - _anchorMax.x, _anchorMin.y};
      rt->anchorMax = {1 - _anchorMin.x, _anchorMax.y};
      rt->pivot = {1 - _pivot.x, _pivot.y};
      // The offset is measured from the anchors, which have already changed sides, so only its
      // sign turns.
      rt->anchoredPosition = {-_position.x, _position.y};
    } else {
      rt->anchorMin = _anchorMin;
      rt->anchorMax = _anchorMax;
      rt->pivot = _pivot;
      rt->anchoredPosition = _position;
    }
  }
  if (auto* text = GetComponent<engine::Text>()) text->alignment = _mirrored ? OtherSide(_alignment) : _alignment;
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::RtlMirror, "Velmaro.ToolUtil.RtlMirror")
