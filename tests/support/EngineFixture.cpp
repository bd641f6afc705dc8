/*
 * Gives each test an engine whose starting state is the same every time, and drives it frame by
 * frame. Clock, random seed and preferences are set before the engine is built, so it starts from
 * them. Each pointer helper passes one event to the input system and runs one frame on it; the
 * world variants first convert through the main camera.
 */
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <thread>

#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"

namespace testsupport {

EngineFixture::EngineFixture() {
  engine::Clock::TimePoint start;
  engine::Clock::ParseLocal("2026-03-01 12:00:00", start);
  engine::Clock::Set(start);
  engine::Random::Seed(12345);
  engine::Prefs::UseMemory();  // every test starts with an empty store of its own
  engine = std::make_unique<engine::Engine>();
}

EngineFixture::~EngineFixture() {
  // The engine goes first, while the test's clock and store are still in place; left to the
  // member's own destruction, it would outlive both.
  engine.reset();
  engine::Clock::Restore();
  engine::Prefs::UseMemory();
}

// Subtracting 1e-9 stops rounding error just above a whole number from adding a frame; 0.51 s
// gives 30.6, so 31 frames.
void EngineFixture::RunSeconds(double seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }

bool EngineFixture::RunFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A condition that already holds returns true without running a frame, even with a zero limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void EngineFixture::Press(engine::Vec2 screen) {
  engine::InputSystem::Get().PointerDown(screen);
  RunFrames(1);
}

void EngineFixture::Move(engine::Vec2 screen) {
  engine::InputSystem::Get().PointerMove(screen);
  RunFrames(1);
}

void EngineFixture::Release() {
  engine::InputSystem::Get().PointerUp();
  RunFrames(1);
}

namespace {
engine::Vec2 ToScreen(engine::Vec2 world) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    ADD_FAILURE() << "no active camera to place world points with";
    return {};
  }
  return cam->WorldToScreenPoint({world.x, world.y, 0}).xy();
}
}  // namespace

void EngineFixture::PressWorld(engine::Vec2 world) { Press(ToScreen(world)); }
void EngineFixture::MoveWorld(engine::Vec2 world) { Move(ToScreen(world)); }

void EngineFixture::DragWorld(engine::Vec2 from, engine::Vec2 to, int frames) {
  PressWorld(from);
  // With 4 frames the steps are 1/4, 1/2, 3/4 and 1, so the last move lands on the target before
  // the release.
  for (int i = 1; i <= frames; ++i)
    MoveWorld(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
  Release();
}

int EngineFixture::RunScript(const std::string& text, int maxFrames) {
  auto& runner = engine::InputSystem::Get().scripts();
  try {
    runner.Start(engine::Script::Parse(text, "test script"));
  } catch (const engine::ScriptError& e) {
    ADD_FAILURE() << e.what();
    return 0;
  }
  int frames = 0;
  while (runner.running() && frames < maxFrames) {
    RunFrames(1);
    ++frames;
  }
  if (runner.failed()) ADD_FAILURE() << runner.error();
  if (runner.running()) ADD_FAILURE() << "the script was still running after " << maxFrames << " frames";
  return frames;
}

}  // namespace testsupport
