/*
 * Pins down when suspended routines and timers resume, and what ends them early. Apart from the
 * dispatcher test, a test puts an Owner on a fresh object, starts its coroutines or timers and
 * steps the engine with RunFrames; the coroutines note frame numbers in events, and Frame reads
 * them back. The expected numbers follow from 60 frames to a second, so a wait of 0.5 s ends at
 * frame 30.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Owner : public Behaviour {
 public:
  std::vector<std::pair<std::string, int>> events;
  void Mark(const std::string& what) { events.push_back({what, Time::frameCount}); }
  Routine Seconds() {
    Mark("start");
    co_await WaitForSeconds{0.5f};
    Mark("half");
    co_await NextFrame{};
    Mark("next");
    co_await WaitForEndOfFrame{};
    Mark("eof");
  }
  Routine Realtime() {
    co_await WaitForSecondsRealtime{0.5f};
    Mark("real");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      Mark("tick");
    }
  }
  // After DestroyImmediate, this points to a destroyed component, so the body returns without
  // touching a member. The coroutine's own frame has to outlive that call, since it is still
  // executing.
  Routine SelfDestroying() {
    co_await NextFrame{};
    Mark("before");
    DestroyImmediate(gameObject());
    co_return;
  }
};

using RoutineTest = testsupport::EngineFixture;

// Gives the frame of the first event with that name, or -1 if none was recorded; 0 is a real
// answer, because a routine may start before the first step.
int Frame(const Owner* o, const std::string& what) {
  for (auto& [w, f] : o->events)
    if (w == what) return f;
  return -1;
}

TEST_F(RoutineTest, WaitsResumeAtTheirTimes) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  o->StartRoutine(o->Seconds());
  EXPECT_EQ(Frame(o, "start"), 0);  // runs at once until its first wait
  RunFrames(40);
  EXPECT_EQ(Frame(o, "half"), 30);
  EXPECT_EQ(Frame(o, "next"), 31);
  // Same frame as "next": the end of frame 31 still lies ahead when NextFrame resumes, so the wait
  // does not run over into 32.
  EXPECT_EQ(Frame(o, "eof"), 31);
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(RoutineTest, RealTimeIgnoresTimeScale) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  Time::timeScale = 0;
  o->StartRoutine(o->Realtime());
  o->StartRoutine(o->Seconds());
  RunFrames(40);
  EXPECT_EQ(Frame(o, "real"), 30);
  EXPECT_EQ(Frame(o, "half"), -1);
  Time::timeScale = 1;
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButNotTimers) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  o->StartRoutine(o->Forever());
  int timerCalls = 0;
  // 0.25 s is 15 frames, so the timer comes due well after the object is switched off at frame 3.
  o->Invoke(0.25f, [&] { timerCalls++; });
  RunFrames(3);
  o->gameObject()->SetActive(false);
  RunFrames(20);
  EXPECT_EQ(std::count_if(o->events.begin(), o->events.end(), [](auto& e) { return e.first == "tick"; }), 3);
  EXPECT_EQ(timerCalls, 1);
  // Starting a routine on an inactive behaviour does nothing.
  EXPECT_FALSE(o->StartRoutine(o->Forever()));
}

TEST_F(RoutineTest, DestructionCancelsTimersAndRoutines) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  int calls = 0;
  o->Invoke(0.1f, [&] { calls++; });
  o->StartRoutine(o->Forever());
  DestroyImmediate(o->gameObject());
  RunFrames(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwner) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  Handle<Owner> h = o;
  o->StartRoutine(o->SelfDestroying());
  RunFrames(3);
  EXPECT_FALSE(h);
}

TEST_F(RoutineTest, StopAndCancelByIdAndTimersOnRealTime) {
  auto* o = GameObject::Create("o")->AddComponent<Owner>();
  RoutineId r = o->StartRoutine(o->Forever());
  int a = 0, b = 0;
  RoutineId t = o->Invoke(0.1f, [&] { a++; });
  o->Invoke(0.1f, [&] { b++; }, TimeKind::Real);
  o->CancelInvoke(t);
  Time::timeScale = 0;
  RunFrames(10);
  o->StopRoutine(r);
  size_t ticks = o->events.size();
  RunFrames(5);
  EXPECT_EQ(o->events.size(), ticks);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  Time::timeScale = 1;
}

TEST_F(RoutineTest, DispatcherRunsPostsFromOtherThreadsAtFrameStart) {
  int ran = 0;
  // join makes sure the post is queued before ran is read; the closure itself waits for the next
  // frame, so ran is still 0 afterwards.
  std::thread([&] { engine->dispatcher().Post([&] { ran++; }); }).join();
  EXPECT_EQ(ran, 0);
  RunFrames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
