// TY_WinPanel: the page shown two seconds after a win: the level's name, the
// stars earned popping in one by one (0.05, 0.55 and 1.05 s after the page
// shows, each with its burst and a "Click"), the coins earned, and buttons
// home, replay and next level, each asking for an ad without waiting for it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine

class TY_WinPanel : public KQ::ViewPage {
 public:
  static constexpr const char* kAdLabel = "TY_WinPanel";
  static constexpr float kStarStep = 0.5f;     // seconds between two stars
  static constexpr float kStarGrow = 0.05f;    // seconds a star takes to swell, hidden
  static constexpr float kStarSettle = 0.2f;   // seconds it takes to settle, shown
  static constexpr float kStarPopScale = 5;
  static constexpr float kStarRestScale = 2;

  std::vector<engine::Handle<engine::GameObject>> Stars;
  std::vector<engine::Handle<engine::ParticleSystem>> Ps;  // one burst per star
  engine::Handle<engine::Text> LevelText;
  engine::Handle<engine::Text> CoinText;
  engine::Handle<engine::Button> menuBtn;
  engine::Handle<engine::Button> levelupBtn;
  engine::Handle<engine::Button> retryBtn;

  void Show() override;
  // The coins earned, written by the session right after it shows the page.
  void SetCoinText(const std::string& coins);

  void GoHome();
  void Retry();
  void Next();
  // Whether leaving level n by the next button asks for a rewarded ad: every
  // |tag|-th level; none when tag is 0.
  static bool IsPassTagLevel(int n, int tag);

  static void Reflect(engine::Fields<TY_WinPanel>& f);

 protected:
  void OnEnable() override;

 private:
  // Hides every star, then pops the first `earned` of them.
  void PopStars(int earned);
  void StarAppears(size_t i);
  bool _wired = false;
};
