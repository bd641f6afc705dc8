// Session costs: saving and reloading the progress record, starting a level,
// and one shot's whole turn on a shipped level, headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/support/Figures.h"
#include "bench/support/Timing.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Info.h"
#include "game/session/Game_Mgr.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/slingshot/TY_Ball.h"
#include "game/slingshot/TY_SlingShot.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_WinPanel.h"
#include "tests/game/SessionContent.h"

namespace {

using bench::Median;
using bench::NowMs;

// A level of about 150 nodes: the slingshot and rows of crates on ledges.
std::string BigLevel() {
  std::string level = testsupport::LevelJson(1, 2);
  std::string extra;
  for (int i = 0; i < 130; ++i)
    extra += ", {\"name\": \"Crate " + std::to_string(i) + "\", \"transform\": {\"position\": [" +
             std::to_string(-4 + (i % 26) * 0.5) + ", " + std::to_string(-3.5 + (i / 26) * 0.6) +
             "]}, \"components\": [{\"type\": \"Rigidbody2D\"}, {\"type\": \"BoxCollider2D\", \"size\": [0.45, 0.5]}]}";
  level.insert(level.size() - 2, extra);
  return level;
}

struct Game {
  testsupport::ContentDir content{"bench"};
  engine::Engine engine;
  Game_Mgr* mgr = nullptr;
  Game() {
    testsupport::WriteSessionContent(content, 2);
    content.Write("Prefabs/Level1/level_2.json", BigLevel());
    engine::Prefs::UseMemory();
    KQ::PoolMgr::Reset();
    engine::SceneManager::LoadSceneNow("Game");
    engine.RunFrames(1);
    mgr = Game_Mgr::Instance();
  }
};

// One shot's whole turn on a shipped level, played the way the game is
// played: the real game scene and content, world 1 level 1 started as a
// player's pick starts it, the pull by the `shot` script command (press on
// the ball, drag over 18 frames, let go on the 20th), then seven seconds of
// game time after the release, the longest a turn lasts, whatever the ball
// meets on the way. Headless with null drawing, as autoplay and the solver run.
double ShotTurnMs() {
  constexpr int kPullFrames = 20;
  constexpr int kTurnFrames = 7 * 60;
  engine::Prefs::UseMemory();
  engine::Random::Seed(1);
  engine::ApplicationOptions options;
  options.headless = true;
  engine::Application app(options);
  KQ::PoolMgr::Reset();  // the registries of the small game measured before
  KQ::ViewMgr::Reset();
  engine::SceneManager::LoadSceneNow("Game");
  app.Step();
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  Game_Mgr* mgr = Game_Mgr::Instance();
  auto& scripts = engine::InputSystem::Get().scripts();
  int fired = 0;
  double ms = Median(9, [&] {
    mgr->StartGame(0, 1);
    app.Step();  // the level assembles and loads its first ball
    TY_SlingShot* sling = mgr->Level()->SlingShot.Get();
    const int before = sling->GetCount();
    scripts.Start(engine::Script::Parse("shot -2.4 -0.7\n", "bench"));
    double t0 = NowMs();
    app.Run(kPullFrames + kTurnFrames);
    double t = NowMs() - t0;
    scripts.Stop();
    fired += before - sling->GetCount();
    // Home and back, as a player does; the pages that the turn or the way
    // home opened would otherwise cover the next level's slingshot.
    mgr->ResumeHome();
    KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
    KQ::ViewMgr::HideViewPage<TY_WinPanel>();
    KQ::ViewMgr::HideViewPage<TY_FailPanel>();
    app.Run(150);  // the win page's delayed opening, if any, comes and goes here
    KQ::ViewMgr::HideViewPage<TY_WinPanel>();
    return t;
  });
  // A pull that fired nothing would time an idle level, not a turn.
  if (fired != 9) std::fprintf(stderr, "shot_turn_ms: %d of 9 pulls fired\n", fired);
  return ms;
}

void Headlines() {
  {
    std::string dir = engine::DataDir::MakeTemporary();
    engine::Prefs::OpenFile(engine::DataDir::PrefsFile(dir));
    Game_Info info;
    info.Coin = 1234;
    double ms = Median(50, [&] {
      double t0 = NowMs();
      info.Save();
      engine::Prefs::Save();
      Game_Info again;
      benchmark::DoNotOptimize(again.Coin);
      return NowMs() - t0;
    });
    bench::Report("record_save_load_ms", ms, "ms");
    engine::Prefs::UseMemory();
  }
  {
    Game game;
    double ms = Median(30, [&] {
      double t0 = NowMs();
      game.mgr->StartGame(0, 2);
      game.engine.RunFrame(1.0 / 60.0);
      double t = NowMs() - t0;
      game.mgr->ResumeHome();
      return t;
    });
    bench::Report("level_start_ms", ms, "ms");
  }
  bench::Report("shot_turn_ms", ShotTurnMs(), "ms");
}

void BM_LevelStart(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.mgr->StartGame(0, 2);
    game.engine.RunFrame(1.0 / 60.0);
    state.PauseTiming();
    game.mgr->ResumeHome();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Headlines();
  bench::PrintFigures();
  return 0;
}
