// Drawing cost of a busy scene: 1,500 sprites, 40 textured line drawers and
// a canvas of 120 UI elements (buttons with labels, and plain images). The
// offscreen software frame is what a headless screenshot run pays per
// frame; the null-backend frame is what every other headless run (autoplay,
// the level solver, the tests) pays: layout and effects only, no drawing.
// Then a real level's frame drawn offscreen (offscreen_level_frame_ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/LevelSolution.h"
#include "screens/home/TY_StartPanel.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

// Both registered benchmarks build the same scene in FrameMs and differ only in the backend they
// hand it. Results travel through these globals: a benchmark function stores its mean and main
// reports it once the library has finished. The library may call a function several times with
// growing iteration counts, so the value kept is that of the last call. LevelFrameOffscreen stays
// outside the library: main calls it once afterwards, when no engine from the benchmarks is alive.
// A figure whose measurement did not run stays 0.
double g_softMs = 0, g_nullMs = 0, g_levelMs = 0;
size_t g_triangles = 0, g_levelTriangles = 0;

std::string BottleSvg(const char* glass, const char* label) {
  // The svg delimiter is needed because the path's fill holds a closing parenthesis followed by a
  // quote, which would end a plain raw string early.
  return std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="110" viewBox="0 0 40 110">)svg") +
         R"svg(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color=")svg" + glass +
         R"svg("/><stop offset="100%" stop-color="#0b3d1a"/></linearGradient></defs>)svg" +
         R"svg(<path d="M15 2 h10 v25 q13 8 13 24 v52 q0 5 -5 5 h-26 q-5 0 -5 -5 v-52 q0 -16 13 -24 z" fill="url(#g)" stroke="#0b3d1a" stroke-width="3"/>)svg" +
         R"svg(<rect x="6" y="55" width="28" height="26" rx="3" fill=")svg" + label + R"svg("/></svg>)svg";
}

// The scene of the benchmark, built in the current engine.
void BuildScene() {
  // A fixed seed gives the same positions, angles and scales on each build, so times and triangle
  // counts can be compared between runs. Adding or reordering a Random call below changes the
  // whole scene.
  engine::Random::Seed(7);
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->orthographicSize = 6;
  const char* glass[] = {"#3fae5a", "#3f7fae", "#ae3f5a", "#aeae3f", "#7f3fae"};
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  // Five sprites are made once and shared, so each serves 300 of the 1,500 bottles and SVG parsing
  // does not grow with the object count.
  for (const char* g : glass) sprites.push_back(engine::Sprite::FromSvg(BottleSvg(g, "#f3ead0")));
  for (int i = 0; i < 1500; ++i) {
    auto* go = engine::GameObject::Create("Bottle" + std::to_string(i));
    go->transform()->localPosition = {engine::Random::Range(-10.5f, 10.5f), engine::Random::Range(-5.5f, 5.5f), 0};
    go->transform()->localRotation = engine::Random::Range(-30.0f, 30.0f);
    float s = engine::Random::Range(0.6f, 1.2f);
    go->transform()->localScale = {s, s, 1};
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprites[static_cast<size_t>(i) % sprites.size()];
    // The moduli 5, 3 and 7 share no factor, so sprite, layer and order mix in every combination.
    // Bottle 21, for example, takes sprite 1, Foreground and order 0. A third of the bottles, 500,
    // go to Foreground.
    r->sortingLayerName = i % 3 == 0 ? "Foreground" : "Gameplay";
    r->sortingOrder = i % 7;
  }
  auto dots = engine::Raster::Create(32, 16);
  // The mark covers only part of the raster, so the tiled line repeats a pattern instead of
  // forming one solid band.
  dots->Fill(4, 2, 12, 12, 0xFFFFFFFF);
  auto dotSprite = engine::Sprite::FromRaster(dots);
  for (int i = 0; i < 40; ++i) {
    auto* line = engine::GameObject::Create("Line" + std::to_string(i))->AddComponent<engine::LineRenderer>();
    line->textureMode = engine::LineTextureMode::Tile;
    line->texture = dotSprite;
    line->material()->mainTextureScale = {3, 1};
    line->startWidth = 0.15f;
    line->endWidth = 0.05f;
    float y0 = -5 + 0.25f * static_cast<float>(i);
    for (int k = 0; k < 12; ++k) {
      // The time t advances by 0.4 a point, from 0 to 4.4, along a throw under gravity. Point 1
      // lies at x -4.6 and y0 + 0.816; by point 3 the arc is already 2.256 below y0.
      float t = static_cast<float>(k) * 0.05f * 8;
      line->points.push_back({-7 + t * 6, y0 + t * 4 - t * t * 4.9f, 0});
    }
  }
  auto* canvasGo = engine::GameObject::Create("Canvas");
  canvasGo->AddComponent<engine::RectTransform>();
  canvasGo->AddComponent<engine::Canvas>();
  canvasGo->AddComponent<engine::GraphicRaycaster>();
  // Positions are given from the top left corner with y counted downwards, hence the anchor at (0,
  // 1) and the negated y.
  auto place = [](engine::GameObject* go, float x, float y, float w, float h) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = {w, h};
    rt->anchoredPosition = {x, -y};
  };
  for (int i = 0; i < 40; ++i) {  // 40 buttons with a label: 80 elements
    auto* b = engine::GameObject::Create("Btn" + std::to_string(i), canvasGo->transform());
    // Ten columns and four rows: i % 10 picks the column and the integer division i / 10 the row.
    // Button 11 lands at x 200, y 170.
    place(b, 80.0f + static_cast<float>(i % 10) * 120, 80.0f + static_cast<float>(i / 10) * 90, 100, 70);
    b->AddComponent<engine::Image>()->color = {0.95f, 0.8f, 0.3f, 1};
    b->AddComponent<engine::Button>();
    auto* label = engine::GameObject::Create("Label", b->transform());
    // 50 and 35 are half the button's 100 by 70, which puts the label at its middle.
    place(label, 50, 35, 90, 60);
    auto* t = label->AddComponent<engine::Text>();
    t->text = std::to_string(i + 1);
    t->fontSize = 30;
    t->alignment = engine::TextAnchor::MiddleCenter;
  }
  for (int i = 0; i < 40; ++i) {  // and 40 images: 120 elements
    auto* img = engine::GameObject::Create("Star" + std::to_string(i), canvasGo->transform());
    place(img, 40.0f + static_cast<float>(i) * 30, 680, 24, 24);
    img->AddComponent<engine::Image>()->sprite = sprites[static_cast<size_t>(i) % sprites.size()];
  }
}

// The engine must exist before BuildScene, which creates its objects in the current one. The
// backend belongs to the caller and outlives the engine, which is destroyed on return.
double FrameMs(benchmark::State& state, engine::RenderBackend* backend) {
  engine::Engine e;
  BuildScene();
  engine::RenderWorld::Current().SetBackend(backend);
  e.RunFrames(3);  // rasters, textures and text made once
  int64_t n = 0;
  // The clock starts after the warm-up frames, so building the scene and filling the caches stay
  // out of the mean.
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    e.RunFrame(1.0 / 60.0);
    ++n;
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Only a backend that draws may write the count, so the null run cannot overwrite the software
  // figure. It describes the last frame's draw list.
  if (backend->draws()) g_triangles = engine::RenderWorld::Current().lastDrawList().triangleCount();
  return n > 0 ? ms / static_cast<double>(n) : 0;
}

void BM_SoftwareFrame(benchmark::State& state) {
  engine::OffscreenBackend backend;
  g_softMs = FrameMs(state, &backend);
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NullFrame(benchmark::State& state) {
  engine::NullBackend backend;
  g_nullMs = FrameMs(state, &backend);
}
// The unit affects only the library's own table; g_nullMs remains in milliseconds.
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A real level frame drawn offscreen: level 5:20 of the shipped game (its
// backdrop, props, the turning blade, the in-level page) while its stored
// solution plays; the mean of every frame of the shots.
void LevelFrameOffscreen() {
  engine::Prefs::UseMemory();
  engine::Random::Seed(1);
  engine::ApplicationOptions options;
  options.headless = true;
  // Headless alone would not ask for drawing, so the offscreen backend is chosen explicitly.
  options.backend = engine::DrawBackend::Offscreen;
  engine::Application app(options);
  // The pool and view registries are static and outlive any application, so they are emptied
  // before the scene loads and again at the end.
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  engine::SceneManager::LoadSceneNow("Game");
  app.Step();
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  // StartGame counts worlds from 0 while LevelSolution::Load counts them from 1, so 4 and 5 name
  // the same world; the level number is 20 in both.
  Game_Mgr::Instance()->StartGame(4, 20);
  app.Step();
  auto solution = LevelSolution::Load(5, 20);
  // Without a stored solution both level figures stay 0.
  if (!solution) return;
  auto& scripts = engine::InputSystem::Get().scripts();
  scripts.Start(engine::Script::Parse(solution->ToScript(), "bench"));
  int frames = 0;
  double t0 = bench::NowMs();
  // The cap of 3,000 frames ends the loop even if the script neither finishes nor fails.
  while (frames < 3000 && !scripts.finished() && !scripts.failed()) {
    app.Step();
    ++frames;
  }
  g_levelMs = frames ? (bench::NowMs() - t0) / frames : 0;
  // The time is a mean over the played frames, but this count comes from the last one alone.
  g_levelTriangles = engine::RenderWorld::Current().lastDrawList().triangleCount();
  scripts.Stop();
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Report("soft_frame_ms", g_softMs, "ms");
  bench::Report("null_frame_ms", g_nullMs, "ms");
  bench::Report("soft_frame_triangles", static_cast<double>(g_triangles), "triangles");
  LevelFrameOffscreen();
  bench::Report("offscreen_level_frame_ms", g_levelMs, "ms");
  bench::Report("offscreen_level_frame_triangles", static_cast<double>(g_levelTriangles), "triangles");
  bench::PrintFigures();
  return 0;
}
