// UITemplate: a pop-up panel that zooms in (half size to full over 0.3 s)
// each time it is shown, and whose close button plays "DL_Btn" and zooms it
// out again before the panel hides itself.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Velmaro::ToolUtil {

class UITemplate : public engine::Behaviour {
 public:
  static constexpr float kZoomSeconds = 0.3f;
  static constexpr float kSmallScale = 0.5f;
  static constexpr const char* kCloseSound = "DL_Btn";

  UITemplate() { _wantsFrameCalls = false; }
  static void Reflect(engine::Fields<UITemplate>& f);

 protected:
  void OnEnable() override;
  void Start() override;

  // The panel's content, which zooms; and its close button.
  engine::Handle<engine::Transform> _all;
  engine::Handle<engine::Button> _colseBtn;

 private:
  void Close();
};

}  // namespace Velmaro::ToolUtil
