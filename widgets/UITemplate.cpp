/*
 * Animates the scale of _all when the panel is enabled and when it closes. Start connects the
 * button to Close, which deactivates the object only once the shrink completes; the next
 * activation then goes through OnEnable, which resets the scale and zooms in again.
 */
#include "widgets/UITemplate.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/audio/MusicUtil.h"

namespace Velmaro::ToolUtil {

void UITemplate::Reflect(engine::Fields<UITemplate>& f) { f("_all", &UITemplate::_all)("_colseBtn", &UITemplate::_colseBtn); }

void UITemplate::OnEnable() {
  if (!_all) return;
  // A zoom still running from an earlier showing or closing must not finish over this one.
  engine::Tween::KillTweensOf(_all.Get());
  _all->localScale = engine::Vec3(kSmallScale, kSmallScale, kSmallScale);
  engine::Tween::Scale(_all.Get(), 1.0f, kZoomSeconds).SetEase(engine::Ease::InOutBack);
}

void UITemplate::Start() {
  if (!_colseBtn) return;
  engine::Handle<UITemplate> self = this;
  _colseBtn->onClick.AddListener([self] {
    if (self) self->Close();
  });
}

void UITemplate::Close() {
  MusicUtil::Instance()->PlayEffectMusic(kCloseSound, false);
  // With no content to shrink there is no completion to wait for, so the panel hides at once.
  if (!_all) {
    gameObject()->SetActive(false);
    return;
  }
  engine::Handle<UITemplate> self = this;
  // Stops an opening zoom still in progress, which would otherwise drive the same scale as the
  // shrink.
  engine::Tween::KillTweensOf(_all.Get());
  engine::Tween::Scale(_all.Get(), kSmallScale, kZoomSeconds).SetEase(engine::Ease::InOutBack).OnComplete([self] {
    if (self) self->gameObject()->SetActive(false);
  });
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::UITemplate, "Velmaro.ToolUtil.UITemplate")
