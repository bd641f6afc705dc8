/*
 * Turns a list of shots into an input script and runs it in a newly built headless application,
 * then reads the outcome back from the game's own objects. The order matters: the level is
 * started, one step lets it assemble, targets and ball count are noted, and only then does the
 * script run. Everything read from the level is gathered before the application goes out of scope.
 */
#include "tools/solver/GamePlayer.h"

#include <iomanip>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/core/SessionLog.h"
#include "framework/views/ViewMgr.h"
#include "game/level/LevelContract.h"
#include "game/level/TY_Level.h"
#include "game/props/TY_Key.h"
#include "game/props/TY_Switch.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_SlingShot.h"
#include "screens/home/TY_StartPanel.h"

namespace solver {

namespace {
// Ten minutes of game time: far more than par + 3 turns of at most 7 s each.
constexpr int kMaxFrames = 10 * 60 * 60;
}  // namespace

std::string GamePlayer::Script(const std::vector<Shot>& shots) {
  std::ostringstream out;
  // Nine significant digits are enough for a float to survive the trip through text unchanged. A
  // shot of (-1.5, -0.5) with wait 10 becomes "wait 10", then "shot -1.5 -0.5".
  out << std::setprecision(9);
  for (const Shot& s : shots) {
    if (s.wait > 0) out << "wait " << s.wait << "\n";
    out << "shot " << s.dx << " " << s.dy << "\n";
  }
  return out.str();
}

PlayResult GamePlayer::Play(const std::vector<Shot>& shots) {
  ++plays;
  PlayResult result;
  std::string reason;
  engine::Prefs::UseMemory();
  engine::Random::Seed(1);  // as a headless run
  {
    engine::ApplicationOptions options;
    options.headless = true;
    engine::Application app(options);
    // Keeps the first failure only: "fail x reason=balls" yields "balls", all that follows the
    // eight characters of " reason=".
    SessionLog::SetSink([&reason](const std::string& line) {
      size_t at = line.find(" reason=");
      if (line.rfind("fail ", 0) == 0 && at != std::string::npos && reason.empty()) reason = line.substr(at + 8);
    });
    engine::SceneManager::LoadSceneNow("Game");
    app.Step();
    KQ::ViewMgr::HideViewPage<TY_StartPanel>();
    Game_Mgr* mgr = Game_Mgr::Instance();
    // World 1 is passed as 0, while the level number goes in as it is.
    mgr->StartGame(_world - 1, _level);
    app.Step();  // the level assembles and loads its first ball
    std::vector<std::pair<engine::Handle<engine::GameObject>, engine::Vec2>> targets;
    for (engine::GameObject* t : engine::GameObject::FindGameObjectsWithTag(LevelContract::kTargetBottleTag))
      targets.push_back({t, t->transform()->position().xy()});
    TY_SlingShot* sling = mgr->Level() ? mgr->Level()->SlingShot.Get() : nullptr;
    // Shots fired are worked out later as the drop from this count.
    int shotsAtStart = sling ? sling->GetCount() : 0;
    auto& runner = engine::InputSystem::Get().scripts();
    if (!shots.empty()) runner.Start(engine::Script::Parse(Script(shots), "solver"));
    auto over = [&] { return mgr->IsWin || mgr->IsFail; };
    result.frames = app.RunUntil([&] { return over() || shots.empty() || runner.finished() || runner.failed(); },
                                 kMaxFrames);
    runner.Stop();
    result.won = mgr->IsWin;
    result.lost = mgr->IsFail;
    result.lossReason = reason;
    result.stars = result.won ? mgr->Star : 0;
    // Looked up again because the level may have changed during the run; without a slingshot the
    // count stays 0.
    sling = mgr->Level() ? mgr->Level()->SlingShot.Get() : nullptr;
    result.shotsFired = sling ? shotsAtStart - sling->GetCount() : 0;
    result.targets = static_cast<int>(targets.size());
    for (auto& [h, start] : targets) {
      bool standing = h && h->activeInHierarchy();
      result.standing.push_back(standing);
      result.starts.push_back(start);
      // A fallen target reports its start, so the three lists keep the same indices.
      result.positions.push_back(standing ? h->transform()->position().xy() : start);
      if (standing) result.movement += engine::Vec2::Distance(h->transform()->position().xy(), start);
      else ++result.fallen;
    }
    if (mgr->Level()) CountProps<TY_Key, TY_Switch>(mgr->Level()->gameObject(), result);
    result.complete = true;
    // The sink holds a reference to the local reason, so it must go before this function returns.
    SessionLog::SetSink(nullptr);
  }
  return result;
}

}  // namespace solver
