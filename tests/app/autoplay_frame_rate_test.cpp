// A stored solution replayed in real time ends in the same state whatever the
// display does, 30, 60 or 144 frames a second or frames as fast as the machine
// goes, and in the state a headless replay ends in: every body's pose and
// velocity, bit for bit. Level 5:10 has a moving platform and a turning blade.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/FramePacer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/app/InProcessAutoplay.h"

namespace autoplay_frame_rate_test {

// A display: a shown frame costs 2 ms and then waits for the next refresh
// (vsync); unpaced, it costs 0.2 ms and nothing waits, sleeps neither.
class Display : public engine::FrameClock {
 public:
  Display(double hz, bool paced) : _hz(hz), _paced(paced) {}
  double Now() override { return _now; }
  void SleepUntil(double t) override {
    if (_paced) _now = std::max(_now, t);
  }
  void Presented() override {
    _now += _paced ? 0.002 : 0.0002;
    if (_paced) _now = std::ceil(_now * _hz) / _hz;
  }

 private:
  double _hz;
  bool _paced;
  double _now = 1000.0005;
};

std::string Bits(float f) {
  char b[16];
  std::snprintf(b, sizeof b, "%08x", std::bit_cast<uint32_t>(f));
  return b;
}

// Every body of the scene, in tree order: where it is, how it turns and moves.
std::string SceneState() {
  std::ostringstream out;
  engine::Engine::Current().ActiveScene()->ForEachObject([&](engine::GameObject* go) {
    auto* body = go->GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    engine::Vec2 p = body->position(), v = body->velocity();
    out << go->name << " " << Bits(p.x) << Bits(p.y) << " " << Bits(body->rotation()) << " " << Bits(v.x) << Bits(v.y)
        << Bits(body->angularVelocity()) << "\n";
  });
  return out.str();
}

// Autoplays 5:10 and tells how it ended: the autoplay's lines, then the bodies.
std::string Replay(engine::FrameClock* display) {
  engine::ApplicationOptions options;
  options.clock = display;
  std::string bodies;
  std::string lines = testsupport::AutoplayInProcess(
      options, {5, 10, 10}, [&](engine::Application& app) { EXPECT_EQ(app.realTime(), display != nullptr); },
      [&] { bodies = SceneState(); }).lines;
  return lines + bodies;
}

TEST(AutoplayFrameRateTest, AReplayEndsTheSameAtEveryFrameRate) {
  std::string headless = Replay(nullptr);
  EXPECT_NE(headless.find("5:10 won"), std::string::npos) << headless;
  EXPECT_NE(headless.find("\n"), headless.size() - 1) << "the level has bodies to compare";
  struct Case {
    const char* name;
    double hz;
    bool paced;
  } cases[] = {{"30 Hz", 30, true}, {"60 Hz", 60, true}, {"144 Hz", 144, true}, {"unpaced", 60, false}};
  for (const Case& c : cases) {
    Display display(c.hz, c.paced);
    EXPECT_EQ(Replay(&display), headless) << c.name;
  }
}

}  // namespace autoplay_frame_rate_test
