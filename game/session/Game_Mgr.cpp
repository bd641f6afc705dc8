/*
 * Runs each attempt from loading to its result. LoadScene resets the state, opens the pages and
 * builds the level; broken bottles then count down to a win in RemoveBottlesCount, while LoseLevel
 * records a loss, and whichever comes first shuts out the other. LoadScene removes no earlier
 * level, so the moves between levels call DestroyLevel first. Both raise _attempt, which ties a
 * delayed result page to the attempt it was meant for.
 */
#include "game/session/Game_Mgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Serialization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/audio/MusicUtil.h"
#include "framework/core/DelayTimerTool.h"
#include "framework/core/MessageCenter.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_ForestWorld.h"
#include "game/level/TY_Level.h"
#include "framework/core/SessionLog.h"
#include "game/session/TY_LevelText.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "game/slingshot/TY_SlingShot.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_WinPanel.h"
#include "sdk/analytics/CData.h"

void Game_Mgr::Reflect(engine::Fields<Game_Mgr>& f) { f("IsUnlock", &Game_Mgr::IsUnlock); }

void Game_Mgr::Start() {
  // Constructing the record also loads it, so the stored progress is in place before the first
  // page opens.
  Info = std::make_unique<Game_Info>();
  // The levels are never pooled: their folders are not even looked into.
  std::vector<std::string> levelFolders;
  for (int world = 1; world <= Game_Info::kWorlds; ++world) levelFolders.push_back(Game_Info::LevelFolder(world));
  KQ::PoolMgr::ReadPoolPre(levelFolders);
  KQ::ViewMgr::ShowViewPage<TY_StartPanel>();
  KQ::MusicUtil::Instance()->PlayBGMusic("Music");
}

void Game_Mgr::StartGame(int worldIndex, int levelIndex) {
  _worldIndex = worldIndex;
  _levelIndex = std::clamp(levelIndex, 1, Game_Info::kMaxLevel);
  LoadScene();
}

void Game_Mgr::AgainLevel() {
  DestroyLevel();
  LoadScene();
}

void Game_Mgr::NextLevel() {
  DestroyLevel();
  _levelIndex = std::min(_levelIndex + 1, Game_Info::kMaxLevel);  // the last level number plays again
  LoadScene();
}

void Game_Mgr::LastLevel() {
  DestroyLevel();
  _levelIndex = std::max(_levelIndex - 1, 1);
  LoadScene();
}

void Game_Mgr::ResumeHome() {
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  KQ::ViewMgr::HideViewPage<TY_LevelText>();
  KQ::ViewMgr::HideViewPage<TY_PauseReplay>();
  KQ::ViewMgr::HideViewPage<TY_BallsDisplay>();
  DestroyLevel();
  KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
}

void Game_Mgr::DestroyLevel() {
  if (_level) engine::DestroyImmediate(_level->gameObject());
  _level = nullptr;
  _attempt += 1;  // the attempt is left: a result page still due for it never comes
}

void Game_Mgr::ShowResultPageLater(float delay, std::function<void()> show) {
  // The number is copied now and compared when the timer fires. A win in attempt 5 followed by
  // NextLevel raises it to 6 on leaving and 7 on loading, so the page due for 5 is dropped.
  KQ::DelayTimerTool::DelayTimer(delay, [attempt = _attempt, show = std::move(show)] {
    if (Game_Mgr::exists() && Game_Mgr::Instance()->_attempt == attempt) show();
  }, 0);
}

std::string Game_Mgr::LevelCaption(engine::Text* shownIn) const {
  return Velmaro::ToolUtil::LanguageManager::Instance()->GetTextByKey("Level", shownIn) + " " +
         std::to_string(_levelIndex);
}

void Game_Mgr::LoadScene() {
  Star = 3;
  IsWin = false;
  IsFail = false;
  _failReason.clear();
  _attempt += 1;
  KQ::PoolMgr::GetPoolPre<TY_ForestWorld>()->OpenWorld(_worldIndex);
  auto* caption = KQ::ViewMgr::ShowViewPage<TY_LevelText>();
  caption->SetText(LevelCaption(caption->Level.Get()));
  KQ::ViewMgr::ShowViewPage<TY_PauseReplay>();
  KQ::ViewMgr::ShowViewPage<TY_BallsDisplay>();

  int designed = _worldIndex >= 0 && _worldIndex < static_cast<int>(MaxLevel.size()) ? MaxLevel[_worldIndex] : 1;
  // _levelIndex stays the number shown and rewarded, while _levelValue picks the template. In a
  // world of 20 designed levels, level 21 draws from 1 to 19; with only one designed level, the
  // bound of 2 leaves just level 1.
  _levelValue = _levelIndex;
  // Past the designed levels a designed layout is drawn; the last one never is.
  if (_levelIndex > designed) _levelValue = engine::Random::Range(1, std::max(2, designed));

  // World indices start at 0 here but folders at 1: world 0 with value 7 gives
  // "Prefabs/Level1/level_7".
  std::string path = Game_Info::LevelFolder(_worldIndex + 1) + "/level_" + std::to_string(_levelValue);
  engine::GameObject* level = engine::Resources::LoadTemplate(path);
  if (!level) throw engine::ContentError(path + ".json: no such level template");
  // A level plays the same from its start whatever was played before it: the
  // draws that shape its simulation (fracture, shakes) begin as the run's
  // first, and its physics runs in a fresh world.
  engine::Random::StartRound();
  engine::PhysicsSystem::Get().RenewWorld(engine::Engine::Current().ActiveScene());
  engine::GameObject* live = engine::Instantiate(level);
  // Stored before the level is switched on, so whatever activation runs can already reach it
  // through Level().
  _level = live->AddComponent<TY_Level>();
  live->SetActive(true);
  SessionLog::Emit("level-loaded " + std::to_string(_worldIndex + 1) + ":" + std::to_string(_levelIndex) + " " + path);
}

// Looks up the par by _levelValue, so a drawn level uses the par of the layout it borrowed. Star
// is 3 during play, so an entry of 2 gives 5; after a win with one star it gives 3. Without an
// entry the answer is 99.
int Game_Mgr::GetTargetBottle() const {
  const auto& table = Info->TargetBottles;
  if (_worldIndex < 0 || _worldIndex >= static_cast<int>(table.size())) return 99;
  const auto& world = table[static_cast<size_t>(_worldIndex)];
  if (_levelValue - 1 >= 0 && _levelValue - 1 < static_cast<int>(world.size()))
    return world[static_cast<size_t>(_levelValue - 1)] + Star;
  return 99;
}

void Game_Mgr::RemoveBottlesCount() {
  _bottlesCount -= 1;
  // Bottles that break after the end still lower the count, but cannot win a lost attempt or
  // reward a win twice.
  if (_bottlesCount > 0 || IsFail || IsWin) return;
  GameEnd(1);
  int left = _level && _level->SlingShot ? _level->SlingShot->GetCount() : 0;
  // Balls left become stars: five left give 3, and none left give 0, which still counts as a win.
  Star = std::clamp(left, 0, 3);
  IsWin = true;
  const int w = _worldIndex;
  if (w >= 0 && w < static_cast<int>(Info->Stars.size())) {
    auto& stars = Info->Stars[static_cast<size_t>(w)];
    // A level past the end of the world's row, such as a drawn one, keeps no stars; otherwise the
    // best result stands.
    if (_levelIndex >= 1 && _levelIndex <= static_cast<int>(stars.size()))
      stars[static_cast<size_t>(_levelIndex - 1)] = std::max(stars[static_cast<size_t>(_levelIndex - 1)], Star);
  }
  int reward = 10 * Star;
  // Winning the frontier level opens the next and pays 100 a star, any other level 10: two stars
  // earn 200 the first time and 20 on a replay, since the frontier has moved on.
  if (Info->GetLevels(w) == _levelIndex) {
    Info->SetLevels(w, _levelIndex + 1);
    reward = 100 * Star;
  }
  Info->AddCoins(reward);
  // Saved now and not with the win page, which comes two seconds later, or never if the player
  // leaves first.
  Info->Save();
  SessionLog::Emit("win " + std::to_string(w + 1) + ":" + std::to_string(_levelIndex) + " stars=" +
                   std::to_string(Star) + " reward=" + std::to_string(reward) + " coins=" + std::to_string(Info->Coin));
  KQ::MessageCenter::DispatchMessage("CoinPanelRefreshUI", nullptr);
  KQ::MessageCenter::DispatchMessage("SelectWorldPanelRefreshUI", nullptr);
  KQ::MusicUtil::Instance()->PlayEffectMusic("LevelClear", false, false);
  ShowResultPageLater(kWinPageDelay, [reward] { KQ::ViewMgr::ShowViewPage<TY_WinPanel>()->SetCoinText(std::to_string(reward)); });
}

void Game_Mgr::PlayBottle() {
  // Lets one sound through per second: the flag drops only when the timer below fires, so a burst
  // of contacts is heard once.
  if (_isPlayBottle) return;
  _isPlayBottle = true;
  KQ::DelayTimerTool::DelayTimer(1, [] {
    if (Game_Mgr::exists()) Game_Mgr::Instance()->_isPlayBottle = false;
  }, 0);
  KQ::MusicUtil::Instance()->PlayEffectMusic("bottle_bottle2", false, false);
}

// result is 1 for a win and 0 for running out of balls; the world is reported counting from 1.
void Game_Mgr::GameEnd(int result) {
  Velmaro::Analytics::CData::GameEnd(std::to_string(_worldIndex + 1), std::to_string(_levelIndex), result);
}

void Game_Mgr::SetAllStar(int result) {
  // Reports changes only. The stored value starts at 0, so a first call with 0 sends nothing.
  if (result == _allStar) return;
  _allStar = result;
  Velmaro::Analytics::CData::GameStart(result);
}

void Game_Mgr::LoseLevel(const std::string& reason) {
  if (IsWin || IsFail) return;
  // Set at once even when the page is delayed, so a last bottle breaking in that second cannot
  // turn the loss into a win.
  IsFail = true;
  _failReason = reason;
  SessionLog::Emit("fail " + std::to_string(_worldIndex + 1) + ":" + std::to_string(_levelIndex) + " reason=" + reason);
  auto show = [] { KQ::ViewMgr::ShowViewPage<TY_FailPanel>(); };
  if (reason != "balls") {
    ShowResultPageLater(kFailPageDelay, show);
    return;
  }
  show();
  GameEnd(0);
}

GLASSFALL_COMPONENT(Game_Mgr)
