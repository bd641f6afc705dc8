// TY_FailPanel: the page shown when an attempt is lost: it plays "LevelFail",
// names the level, and offers home and retry. It asks for no ad.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class TY_FailPanel : public KQ::ViewPage {
 public:
  static constexpr const char* kSound = "LevelFail";

  engine::Handle<engine::Text> LevelText;
  engine::Handle<engine::Button> menuBtn;
  engine::Handle<engine::Button> retryBtn;

  void Show() override;
  void GoHome();
  void Retry();

  static void Reflect(engine::Fields<TY_FailPanel>& f);

 protected:
  void OnEnable() override;

 private:
  bool _wired = false;
};
