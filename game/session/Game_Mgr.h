// Game_Mgr: the one game manager. Owns the progress record, starts a level of
// a world, keeps the state of the running attempt and owns its end (the win,
// every loss, the result page that follows), awards stars and coins, and
// moves between levels and back home.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/Singleton.h"
#include "game/session/Game_Info.h"

class TY_Level;

namespace engine {
class Text;
}

class Game_Mgr : public KQ::Singleton<Game_Mgr> {
 public:
  // Set in the scene: every world and level counts as open.
  bool IsUnlock = false;
  std::unique_ptr<Game_Info> Info;
  std::vector<int> MaxLevel = Game_Info::DesignedLevels();
  int Star = 3;
  bool IsWin = false;
  bool IsFail = false;

  void Start() override;

  void StartGame(int worldIndex, int levelIndex);
  void AgainLevel();
  void NextLevel();
  void LastLevel();
  void ResumeHome();
  void SetBottlesCount(int count) { _bottlesCount = count; }
  int GetTargetBottle() const;
  void RemoveBottlesCount();
  void PlayBottle();
  void GameEnd(int result);
  void SetAllStar(int result);
  int GetWorldIndex() const { return _worldIndex; }
  int GetLevelIndex() const { return _levelIndex; }
  int GetLevelValue() const { return _levelValue; }
  std::string GetLevel() const { return std::to_string(_levelIndex); }
  // The level's name as every page shows it: the text of key "Level" in the
  // player's language, a space and the level number (shownIn: the text that
  // will show it, whose font the language may change).
  std::string LevelCaption(engine::Text* shownIn = nullptr) const;
  TY_Level* Level() const { return _level.Get(); }
  int BottlesCount() const { return _bottlesCount; }

  // The one way an attempt is lost, whoever finds the cause: "balls" (the
  // slingshot has none left), "bottle" (a protected bottle broke) or "timer"
  // (a timer bomb ran out). An attempt ends once: after a win or a first loss
  // this does nothing. A loss sets IsFail and logs its reason; running out of
  // balls shows the fail page at once and reports the level's end to
  // analytics, the other two show it a second later and report nothing.
  void LoseLevel(const std::string& reason);
  // Why the current attempt was lost ("" while it is not).
  const std::string& FailReason() const { return _failReason; }
  static constexpr float kWinPageDelay = 2;
  static constexpr float kFailPageDelay = 1;

  static void Reflect(engine::Fields<Game_Mgr>& f);

 private:
  void LoadScene();
  void DestroyLevel();
  // Runs show after delay seconds unless the attempt has been left by then.
  void ShowResultPageLater(float delay, std::function<void()> show);

  engine::Handle<TY_Level> _level;
  int _worldIndex = 0;
  int _levelIndex = 1;
  int _levelValue = 1;
  int _bottlesCount = 0;
  int _allStar = 0;
  bool _isPlayBottle = false;
  std::string _failReason;
  // Counts attempts started and left, so a result page due later knows whether its attempt is still on.
  int _attempt = 0;
};
