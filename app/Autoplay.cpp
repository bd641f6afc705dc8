#include "app/Autoplay.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/LevelSolution.h"
#include "game/slingshot/TY_SlingShot.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_WinPanel.h"
#include "sdk/ads/AdRuntime.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace {

// After the last pull: the last ball's turn (7 s at most) and a margin.
constexpr int kSettleFrames = 10 * 60;
constexpr int kLevelFrames = 10 * 60 * 60;
// The result page comes a moment after the attempt ends (two seconds after a win).
constexpr int kResultPageFrames = 4 * 60;
// A full-screen ad closes by itself within its watch time (15 s at the most by default).
constexpr int kAdFrames = 60 * 60;
// Long enough for the win page's stars to have popped.
constexpr int kResultPageSettleFrames = 90;

bool AttemptOver(Game_Mgr* mgr) { return mgr->IsWin || mgr->IsFail; }

struct LevelResult {
  bool won = false;
  int stars = 0;
  int shots = 0;
};

LevelResult PlayLevel(engine::Application& app, Game_Mgr* mgr, const LevelSolution* solution) {
  app.Step();  // the level assembles and loads its first ball
  TY_SlingShot* sling = mgr->Level() ? mgr->Level()->SlingShot.Get() : nullptr;
  int shotsAtStart = sling ? sling->GetCount() : 0;
  auto& runner = engine::InputSystem::Get().scripts();
  if (solution) {
    runner.Start(engine::Script::Parse(solution->ToScript(), LevelSolution::PathOf(solution->world, solution->level)));
    app.RunUntil([&] { return runner.finished() || runner.failed() || AttemptOver(mgr); }, kLevelFrames);
    if (runner.failed()) engine::Log::Warning(runner.error());
    runner.Stop();
  }
  app.RunUntil([&] { return AttemptOver(mgr); }, kSettleFrames);
  LevelResult r;
  r.won = mgr->IsWin;
  r.stars = r.won ? mgr->Star : 0;
  sling = mgr->Level() ? mgr->Level()->SlingShot.Get() : nullptr;
  r.shots = sling ? shotsAtStart - sling->GetCount() : 0;
  return r;
}

template <typename Page>
bool PageShown() {
  Page* page = KQ::ViewMgr::GetViewPage<Page>();
  return page && page->gameObject()->activeInHierarchy();
}

// Runs one line of script input (a press, a click) and tells whether it played.
bool RunInput(engine::Application& app, const std::string& line) {
  auto& runner = engine::InputSystem::Get().scripts();
  runner.Start(engine::Script::Parse(line + "\n", "autoplay"));
  app.RunUntil([&] { return runner.finished() || runner.failed(); }, 60);
  bool played = runner.finished() && !runner.failed();
  if (!played) engine::Log::Warning("autoplay: '" + line + "' did not play: " + runner.error());
  runner.Stop();
  return played;
}

// Presses a control of the shown pages by its name, as a player's click.
bool Press(engine::Application& app, const std::string& name) { return RunInput(app, "click " + name); }

// Waits, as a player does, until the full-screen ad in front of the game is
// gone. Headless the ads close by themselves; in a window they wait for the
// player, so once the close control can be used it is pressed, as a player
// would (the ad's pages stay as they are; only nobody has to sit and watch).
void AwaitAdClosed(engine::Application& app) {
  const auto& mediation = Velmaro::Ad::AdRuntime::Current().mediation;
  auto showing = [&] { return mediation && mediation->IsShowingFullscreenAd(); };
  auto* network = dynamic_cast<services::SimulatedAdNetwork*>(mediation.get());
  if (showing() && network && network->settings().interactive) {
    app.RunUntil([&] { return !showing() || network->CloseAvailableIn() <= 0; }, kAdFrames);
    const engine::ClipRect close = services::SimulatedAdNetwork::CloseRect();
    if (showing())
      RunInput(app, "press " + std::to_string(static_cast<int>(close.x + close.w / 2)) + " " +
                        std::to_string(static_cast<int>(close.y + close.h / 2)) + "\nrelease");
  }
  app.RunUntil([&] { return !showing(); }, kAdFrames);
}

// Waits for the result page as a player does and leaves it: a win's page by
// its Next button (the next level starts), a loss's by its home button (back
// to the world page, the level gone). True when the next level was started.
void AwaitResultPage(engine::Application& app) {
  app.RunUntil([] { return PageShown<TY_WinPanel>() || PageShown<TY_FailPanel>(); }, kResultPageFrames);
}

bool LeaveResultPage(engine::Application& app, bool won) {
  AwaitResultPage(app);
  if (won && PageShown<TY_WinPanel>()) {
    if (!Press(app, "levelupBtn")) return false;
    AwaitAdClosed(app);  // the next button's interstitial: the next level waits behind it
    return true;
  }
  if (PageShown<TY_FailPanel>() && Press(app, "menuBtn")) KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
  return false;
}

}  // namespace

bool ParseWholeNumbers(const std::string& text, const std::string& separators, std::vector<int>& out) {
  out.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  for (size_t i = 0; i <= separators.size(); ++i) {
    int v = 0;
    auto [next, ec] = std::from_chars(p, end, v);  // refuses what an int cannot hold, unlike %d
    if (ec != std::errc() || next == p) return false;
    out.push_back(v);
    p = next;
    if (i < separators.size()) {
      if (p == end || *p != separators[i]) return false;
      ++p;
    }
  }
  return p == end;
}

std::optional<AutoplayRange> ParseAutoplayRange(const std::string& text) {
  std::vector<int> n;
  if (!ParseWholeNumbers(text, ":-", n)) return std::nullopt;
  AutoplayRange r{n[0], n[1], n[2]};
  if (r.world < 1 || r.world > Game_Info::kWorlds) return std::nullopt;
  if (r.from < 1 || r.to < r.from || r.to > Game_Info::kMaxLevel) return std::nullopt;
  return r;
}

bool ScriptTakesScreenshots(const engine::Script& script) {
  for (const auto& line : script.lines())
    if (line.command == "screenshot") return true;
  return false;
}

bool RunAutoplay(engine::Application& app, const AutoplayRange& range, std::ostream& out) {
  Game_Mgr* mgr = Game_Mgr::Instance();
  int won = 0, lost = 0;
  bool nextStarted = false;
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  for (int level = range.from; level <= range.to; ++level) {
    if (!nextStarted) {
      if (mgr->Level()) {  // an attempt left open: home, as the pause page's button does
        mgr->ResumeHome();
        KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
      }
      mgr->StartGame(range.world - 1, level);
    }
    // Past the designed levels a drawn level plays a designed layout: its solution is that layout's.
    std::optional<LevelSolution> solution = LevelSolution::Load(range.world, mgr->GetLevelValue());
    if (!solution)
      engine::Log::Warning("level " + std::to_string(range.world) + ":" + std::to_string(mgr->GetLevelValue()) +
                           " has no stored solution");
    LevelResult r = PlayLevel(app, mgr, solution ? &*solution : nullptr);
    std::string head = std::to_string(range.world) + ":" + std::to_string(level);
    std::string coins = " coins=" + std::to_string(mgr->Info->Coin);
    if (r.won) {
      out << head << " won stars=" << r.stars << " shots=" << r.shots << coins << "\n";
      won++;
    } else {
      out << head << " lost shots=" << r.shots << coins << "\n";
      lost++;
    }
    out.flush();
    nextStarted = level < range.to && LeaveResultPage(app, r.won);
  }
  // The run ends on the last attempt's result page, as a player sees it (and
  // as a screenshot of the run shows it).
  AwaitResultPage(app);
  app.Run(kResultPageSettleFrames);
  out << won << " won, " << lost << " lost\n";
  return lost == 0;
}
