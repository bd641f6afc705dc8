// TY_FailPanel: the page shown when an attempt is lost: it plays "LevelFail",
// names the level, says why it was lost (the balls ran out, a protected
// bottle broke, a timer bomb went off) with a matching picture, and offers
// home and retry. It asks for no ad.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

class TY_FailPanel : public KQ::ViewPage {
 public:
  static constexpr const char* kSound = "LevelFail";

  // The reasons a level is lost, as the session names them, in the order of ReasonSpr.
  static constexpr const char* kReasons[] = {"balls", "bottle", "timer"};
  static constexpr const char* kReasonKeys[] = {"FailBalls", "FailBottle", "FailTimer"};

  engine::Handle<engine::Text> LevelText;
  engine::Handle<engine::Button> menuBtn;
  engine::Handle<engine::Button> retryBtn;
  // Why the attempt was lost: its text in the player's language, and its picture.
  engine::Handle<engine::Text> ReasonText;
  engine::Handle<engine::Image> ReasonImage;
  std::vector<std::shared_ptr<engine::Sprite>> ReasonSpr;

  // The index of a reason in kReasons; an unknown one is taken as the balls running out.
  static size_t ReasonIndex(const std::string& reason);

  void Show() override;
  // Puts the reason's text and picture on the page (Show does, with the session's reason).
  void ShowReason(const std::string& reason);
  void GoHome();
  void Retry();

  static void Reflect(engine::Fields<TY_FailPanel>& f);

 protected:
  void OnEnable() override;

 private:
  bool _wired = false;
};
