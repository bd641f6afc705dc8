// Session costs: saving and reloading the progress record, starting a level,
// and one shot's whole turn, headless.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/Figures.h"
#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Info.h"
#include "game/session/Game_Mgr.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/slingshot/TY_Ball.h"
#include "game/slingshot/TY_SlingShot.h"
#include "tests/game/SessionContent.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class Fn>
double Median(int runs, Fn&& fn) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) v.push_back(fn());
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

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
  {
    Game game;
    double ms = Median(10, [&] {
      game.mgr->StartGame(0, 1);
      game.engine.RunFrames(2);
      TY_SlingShot* s = game.mgr->Level()->SlingShot.Get();
      s->ball->GetComponent<engine::Rigidbody2D>();
      double t0 = NowMs();
      // Pull, let go and fly until the turn is over (at most 7 s of game time).
      s->force = s->velocity = 20;
      s->length = 6;
      s->pos = s->centre + engine::Vec3{-1.6f, -1.2f, 0};
      s->isFire = true;
      s->ball->Fire();
      for (int f = 0; f < 7 * 60 + 10 && (s->isFire); ++f) game.engine.RunFrame(1.0 / 60.0);
      double t = NowMs() - t0;
      game.mgr->ResumeHome();
      return t;
    });
    bench::Report("shot_turn_ms", ms, "ms");
  }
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
