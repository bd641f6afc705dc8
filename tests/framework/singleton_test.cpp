/*
 * Checks how the singleton templates find, create and drop their instance, and that delayed calls
 * survive a change of scene. Component singletons live on game objects, so their lifetime is
 * tested by destroying objects and replacing the active scene. The plain-object one is built on
 * first use, from whichever thread comes first, and lasts until Des. The KQ and Velmaro::ToolUtil
 * versions are separate and must not share an instance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "framework/core/Singleton.h"
#include "framework/core/WaitToDoSomething.h"
#include "tests/support/EngineFixture.h"

namespace {

class Held : public KQ::Singleton<Held> {};
class MonoHeld : public KQ::SingletonMono<MonoHeld> {};
class ToolHeld : public Velmaro::ToolUtil::Singleton<ToolHeld> {};

// Atomic because constructors could run on several threads at once if the singleton failed to
// prevent it.
std::atomic<int> g_constructed{0};
struct Plain {
  Plain() { g_constructed++; }
  int value = 7;
};

}  // namespace

GLASSFALL_COMPONENT(Held)
GLASSFALL_COMPONENT(MonoHeld)
GLASSFALL_COMPONENT_NAMED(ToolHeld, "Velmaro.ToolUtil.ToolHeld")

namespace {

using SingletonTest = testsupport::EngineFixture;

TEST_F(SingletonTest, SingletonUsesPlacedInstanceOrCreatesNamedObject) {
  auto* placed = engine::GameObject::Create("placed")->AddComponent<Held>();
  EXPECT_EQ(Held::Instance(), placed);
  // Immediate destruction, so exists() can be checked without running a frame.
  engine::DestroyImmediate(placed->gameObject());
  EXPECT_FALSE(Held::exists());
  Held* made = Held::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "Held");
  EXPECT_EQ(ToolHeld::Instance()->gameObject()->name, "Velmaro.ToolUtil.ToolHeld");
  // Not persistent: goes with its scene, and the next Instance() makes another.
  engine->ReplaceActiveScene("Next", nullptr);
  EXPECT_FALSE(Held::exists());
  EXPECT_NE(Held::Instance(), nullptr);
}

TEST_F(SingletonTest, SingletonMonoCreatesItsOwnPersistentObject) {
  // Unlike Singleton, this kind ignores an instance already placed in the scene and makes its own.
  auto* placed = engine::GameObject::Create("placed")->AddComponent<MonoHeld>();
  MonoHeld* held = MonoHeld::Instance();
  EXPECT_NE(held, placed);
  EXPECT_EQ(held->gameObject()->name, "MonoHeld");
  engine->ReplaceActiveScene("Next", nullptr);
  EXPECT_EQ(MonoHeld::Instance(), held);
}

TEST_F(SingletonTest, SingletonNormalConstructsOnceAcrossThreadsUntilDes) {
  g_constructed = 0;
  // Drops any instance left from earlier, so that the threads below really compete to construct
  // one.
  KQ::SingletonNormal<Plain>::Des();
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { KQ::SingletonNormal<Plain>::Instance(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_constructed, 1);
  Plain* first = KQ::SingletonNormal<Plain>::Instance();
  KQ::SingletonNormal<Plain>::Des();
  KQ::SingletonNormal<Plain>::Instance();
  EXPECT_EQ(g_constructed, 2);
  EXPECT_NE(Velmaro::ToolUtil::SingletonNormal<Plain>::Instance(), first);  // separate copy
  KQ::SingletonNormal<Plain>::Des();
  Velmaro::ToolUtil::SingletonNormal<Plain>::Des();
}

// At 60 frames a second, 30 frames reach about 0.5 s, before the call is due. The 40 after the
// scene change reach about 1.17 s, past the 1 s mark.
TEST_F(SingletonTest, WaitToDoSomethingCallsOnceAfterItsTimeAndSurvivesSceneLoads) {
  int calls = 0;
  double at = 0;
  Velmaro::ToolUtil::WaitToDoSomething::Instance()->WaitForTimeToDo(1.0f, [&] {
    calls++;
    at = engine::Time::timeAsDouble;
  });
  // An empty action must be harmless when its time comes, which happens during this run.
  KQ::WaitToDoSomething::Instance()->WaitForTimeToDo(0.5f, nullptr);
  RunFrames(30);
  engine->ReplaceActiveScene("Next", nullptr);
  EXPECT_EQ(calls, 0);
  RunFrames(40);
  EXPECT_EQ(calls, 1);
  // The call comes on a frame, so it may be up to one frame late.
  EXPECT_NEAR(at, 1.0, 1.0 / 60 + 1e-9);
  // The two types are unrelated, so their pointers can be compared only as void*.
  EXPECT_NE(static_cast<void*>(KQ::WaitToDoSomething::Instance()),
            static_cast<void*>(Velmaro::ToolUtil::WaitToDoSomething::Instance()));
}

}  // namespace
