// Headless runs repeat bit for bit: the same launch, or the same scripted
// drag and release, in two fresh engines ends in identical poses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// A small slingshot: a press anywhere starts a pull, the ball follows the
// pointer, and letting go launches it back toward its rest point.
class Launcher : public Behaviour {
 public:
  Rigidbody2D* ball = nullptr;
  Vec2 rest{-6, -2};
  bool pulling = false;
  void Update() override {
    Vec2 p = Camera::main()->ScreenToWorldPoint({Input::mousePosition().x, Input::mousePosition().y, 0}).xy();
    if (Input::GetMouseButtonDown(0)) pulling = true;
    if (pulling && Input::GetMouseButton(0)) ball->transform()->SetPosition(p);
    if (pulling && Input::GetMouseButtonUp(0)) {
      pulling = false;
      ball->simulated = true;
      ball->SetVelocity((rest - p) * 10.0f);
    }
  }
};

struct Snapshot {
  std::vector<float> values;
};

// A pile of crates on a ground, a ball, and either a direct launch or a script.
Snapshot RunScene(bool scripted) {
  Random::Seed(7);
  Engine e;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->orthographicSize = 6;
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->localPosition = {0, -4.5f, 0};
  ground->AddComponent<BoxCollider2D>()->size = {40, 1};
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 12; ++i) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->localPosition = {4.0f + 0.55f * static_cast<float>(i % 3), -3.7f + 0.55f * static_cast<float>(i / 3)};
    crate->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    bodies.push_back(crate->AddComponent<Rigidbody2D>());
  }
  GameObject* ballObj = GameObject::Create("Ball");
  ballObj->transform()->localPosition = {-6, -2, 0};
  ballObj->AddComponent<CircleCollider2D>()->radius = 0.25f;
  auto* ball = ballObj->AddComponent<Rigidbody2D>();
  ball->bullet = true;
  bodies.push_back(ball);
  if (scripted) {
    ball->simulated = false;
    GameObject::Create("Sling")->AddComponent<Launcher>()->ball = ball;
    InputSystem::Get().scripts().Start(Script::Parse(
        "wait 10\npress-world -6 -2\nmove-world -6.5 -2.2\nmove-world -7 -2.4\nmove-world -7.5 -2.6\nrelease\n"));
  } else {
    ball->SetVelocity({15, 4});
  }
  e.RunFrames(600);
  Snapshot s;
  for (Rigidbody2D* rb : bodies) {
    Vec3 p = rb->transform()->position();
    s.values.insert(s.values.end(), {p.x, p.y, rb->transform()->rotation(), rb->velocity().x, rb->velocity().y,
                                     rb->angularVelocity()});
  }
  return s;
}

bool BitIdentical(const Snapshot& a, const Snapshot& b) {
  return a.values.size() == b.values.size() &&
         std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)) == 0;
}

TEST(PhysicsDeterminism, TheSameLaunchTwiceGivesBitIdenticalPoses) {
  Snapshot a = RunScene(false), b = RunScene(false);
  EXPECT_TRUE(BitIdentical(a, b));
  // The launch did something worth comparing: the ball reached the crates.
  ASSERT_GE(a.values.size(), 6u);
  EXPECT_GT(a.values[a.values.size() - 6], 0);
}

TEST(PhysicsDeterminism, TheSameScriptedDragAndReleaseTwiceGivesBitIdenticalPoses) {
  Snapshot a = RunScene(true), b = RunScene(true);
  EXPECT_TRUE(BitIdentical(a, b));
  ASSERT_GE(a.values.size(), 6u);
  EXPECT_GT(a.values[a.values.size() - 6], -6);  // the ball flew off to the right
}


// The pile and the direct launch of RunScene, built under one root object in
// the current engine, so that it can be destroyed and built again.
Snapshot PlayPileOnce(GameObject*& root) {
  root = GameObject::Create("Level");
  auto make = [&](const char* name, Vec2 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    go->transform()->localPosition = at;
    return go;
  };
  make("Ground", {0, -4.5f})->AddComponent<BoxCollider2D>()->size = {40, 1};
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 12; ++i) {
    GameObject* crate = make("Crate", {4.0f + 0.55f * static_cast<float>(i % 3), -3.7f + 0.55f * static_cast<float>(i / 3)});
    crate->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    bodies.push_back(crate->AddComponent<Rigidbody2D>());
  }
  GameObject* ballObj = make("Ball", {-6, -2});
  ballObj->AddComponent<CircleCollider2D>()->radius = 0.25f;
  auto* ball = ballObj->AddComponent<Rigidbody2D>();
  ball->bullet = true;
  ball->SetVelocity({15, 4});
  bodies.push_back(ball);
  Engine::Current().RunFrames(300);
  Snapshot s;
  for (Rigidbody2D* rb : bodies) {
    Vec3 p = rb->transform()->position();
    s.values.insert(s.values.end(), {p.x, p.y, rb->transform()->rotation(), rb->velocity().x, rb->velocity().y});
  }
  return s;
}

TEST(PhysicsDeterminism, ARenewedWorldPlaysARebuiltLevelAsTheFirstTime) {
  Engine e;
  // Something kept across levels (a pooled ball, switched off) keeps its motion.
  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<CircleCollider2D>()->radius = 0.25f;
  auto* keptBody = kept->AddComponent<Rigidbody2D>();
  keptBody->gravityScale = 0;
  keptBody->SetVelocity({0, 2});
  e.RunFrames(1);
  kept->SetActive(false);

  GameObject* root = nullptr;
  Snapshot first = PlayPileOnce(root);
  DestroyImmediate(root);
  PhysicsSystem::Get().RenewWorld(e.ActiveScene());
  Snapshot again = PlayPileOnce(root);
  EXPECT_TRUE(BitIdentical(first, again));
  ASSERT_GE(first.values.size(), 5u);
  EXPECT_GT(first.values[first.values.size() - 5], 0);  // the ball reached the pile

  kept->SetActive(true);
  e.RunFrames(1);
  EXPECT_NEAR(keptBody->velocity().y, 2, 1e-4f);
}

}  // namespace
