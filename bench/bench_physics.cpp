// Physics costs: a step of 600 settling fragments through the engine (body
// and collider sync, pose write-back, contact collection) against the same
// shapes in a Box2D world driven directly, and the fracture of one bottle.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Fracture2D.h"
#include "engine/fracture/FractureGeometry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/Figures.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFragments = 600;
constexpr int kSteps = 240;  // 4 s: the pile falls, collides and mostly comes to rest

geometry::Polygon Bottle() {
  return {{-0.2f, -0.55f}, {0.2f, -0.55f}, {0.2f, 0.2f}, {0.12f, 0.4f}, {0.06f, 0.55f},
          {-0.06f, 0.55f}, {-0.12f, 0.4f}, {-0.2f, 0.2f}};
}

// 600 fragments from fractured bottles, each with where it starts.
struct Piece {
  geometry::Polygon points;  // around its own centroid
  Vec2 at;
};

std::vector<Piece> MakePieces() {
  std::vector<Piece> out;
  RandomStream random(2024);
  int bottle = 0;
  while (static_cast<int>(out.size()) < kFragments) {
    auto cells = fracture::SplitOutline(Bottle(), 20, random);
    Vec2 origin{-14.0f + 0.6f * static_cast<float>(bottle % 48), 1.0f + 1.3f * static_cast<float>(bottle / 48)};
    for (auto& c : cells) {
      if (static_cast<int>(out.size()) == kFragments) break;
      Vec2 centre = geometry::Centroid(c);
      Piece p;
      for (Vec2 v : c) p.points.push_back(v - centre);
      p.at = origin + centre;
      out.push_back(std::move(p));
    }
    ++bottle;
  }
  return out;
}

const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = MakePieces();
  return pieces;
}

// The engine scene: a ground and the fragments under one level node.
struct EngineScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  EngineScene() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->localPosition = {0, -0.5f, 0};
    ground->AddComponent<BoxCollider2D>()->size = {40, 1};
    GameObject* level = GameObject::Create("Level");
    for (const Piece& p : Pieces()) {
      GameObject* go = GameObject::Create("Fragment", level->transform());
      go->transform()->localPosition = p.at;
      go->AddComponent<Rigidbody2D>()->useAutoMass = true;
      go->AddComponent<PolygonCollider2D>()->points = p.points;
    }
    engine->RunFrames(1);  // bodies built, first step taken
  }
};

// The same shapes in a world of its own, stepped directly.
struct RawScene {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2{0, -9.81f});
  RawScene() {
    b2BodyDef gd;
    gd.position = {0, -0.5f};
    b2PolygonShape box;
    box.SetAsBox(20, 0.5f);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 0.4f;
    world->CreateBody(&gd)->CreateFixture(&fd);
    for (const Piece& p : Pieces()) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position = {p.at.x, p.at.y};
      bd.angularDamping = 0.05f;
      b2Body* b = world->CreateBody(&bd);
      std::vector<geometry::Polygon> convex;
      geometry::DecomposeConvex(p.points, b2_maxPolygonVertices, convex);
      for (auto& piece : convex) {
        // The same welding and checks the engine applies before Box2D sees a polygon.
        geometry::Polygon c = geometry::Clean(piece, 0.6f * b2_linearSlop);
        if (c.size() < 3 || geometry::SignedArea(c) < 1e-6f) continue;
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < c.size(); ++i) v[i] = {c[i].x, c[i].y};
        b2PolygonShape shape;
        shape.Set(v, static_cast<int32>(c.size()));
        b2FixtureDef f;
        f.shape = &shape;
        f.density = 1;
        f.friction = 0.4f;
        b->CreateFixture(&f);
      }
    }
    world->Step(1.0f / 60.0f, 8, 3);
  }
};

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double EngineRunSeconds() {
  EngineScene s;
  auto t = Clock::now();
  s.engine->RunFrames(kSteps);
  return SecondsSince(t);
}

double RawRunSeconds() {
  RawScene s;
  auto t = Clock::now();
  for (int i = 0; i < kSteps; ++i) s.world->Step(1.0f / 60.0f, 8, 3);
  return SecondsSince(t);
}

void BM_SettleThroughEngine(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(EngineRunSeconds());
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_SettleThroughEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SettleRawBox2d(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(RawRunSeconds());
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_SettleRawBox2d)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One bottle cut into 21 fragments with their objects, bodies and colliders built.
double FractureOnceSeconds(Engine& e, GameObject* level, int seed) {
  GameObject* bottle = GameObject::Create("bottle", level->transform());
  bottle->transform()->localPosition = {0, 2, 0};
  auto* f = bottle->AddComponent<Fracture2D>();
  f->outline = Bottle();
  f->seed = seed;
  auto t = Clock::now();
  auto made = f->SplitNow(level->transform());
  PhysicsSystem::Get().Sync();
  double s = SecondsSince(t);
  if (made.size() != 21) std::fprintf(stderr, "fracture made %zu fragments\n", made.size());
  for (GameObject* go : made) DestroyImmediate(go);
  DestroyImmediate(bottle);
  // A frame between breaks, as in a game: the engine's start list and Box2D's
  // move buffer are emptied instead of growing from break to break.
  e.RunFrames(1);
  return s;
}

void BM_FractureBottle(benchmark::State& state) {
  Engine e;
  GameObject* level = GameObject::Create("Level");
  e.RunFrames(1);
  int seed = 1;
  for (auto _ : state) state.SetIterationTime(FractureOnceSeconds(e, level, seed++));
}
BENCHMARK(BM_FractureBottle)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Figures() {
  // Alternate the two runs so that both see the same machine load; keep each one's best.
  double engineBest = 1e9, rawBest = 1e9;
  for (int i = 0; i < 5; ++i) {
    engineBest = std::min(engineBest, EngineRunSeconds());
    rawBest = std::min(rawBest, RawRunSeconds());
  }
  bench::Report("physics_engine_step_us", engineBest / kSteps * 1e6, "us");
  bench::Report("physics_raw_step_us", rawBest / kSteps * 1e6, "us");
  bench::Report("physics_overhead_ratio", engineBest / rawBest, "x");

  Engine e;
  GameObject* level = GameObject::Create("Level");
  e.RunFrames(1);
  std::vector<double> times;
  for (int i = 0; i < 400; ++i) times.push_back(FractureOnceSeconds(e, level, i + 1));
  std::sort(times.begin(), times.end());
  bench::Report("fracture_21_ms", times[times.size() / 2] * 1e3, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Figures();
  bench::PrintFigures();
  return 0;
}
