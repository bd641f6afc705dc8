// Game_Mgr: the one game manager. Owns the progress record, starts a level of
// a world, keeps the state of the running attempt, decides the win, awards
// stars and coins, and moves between levels and back home.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/Singleton.h"
#include "game/session/Game_Info.h"

class TY_Level;
class TY_LevelText;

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
  TY_Level* Level() const { return _level.Get(); }
  int BottlesCount() const { return _bottlesCount; }

  // Records why the attempt was first lost ("balls", "bottle", "timer") and
  // reports it once; IsFail itself is set by whoever ends the attempt.
  void ReportFail(const std::string& reason);

  static void Reflect(engine::Fields<Game_Mgr>& f);

 private:
  void LoadScene();
  std::string LevelCaption(TY_LevelText* caption) const;
  void DestroyLevel();

  engine::Handle<TY_Level> _level;
  int _worldIndex = 0;
  int _levelIndex = 1;
  int _levelValue = 1;
  int _bottlesCount = 0;
  int _allStar = 0;
  bool _isPlayBottle = false;
  bool _failReported = false;
};
