// Scripts: parsing with line-numbered errors, the timing of each command,
// world points through the camera, and commands added by other parts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The frames in which Update saw each kind of input, counted from the script's first frame.
class Log : public Behaviour {
 public:
  int first = 0;
  std::vector<std::string> lines;
  void Update() override {
    int f = Time::frameCount - first;
    // The frame of a press is logged as down and not as held too, hence the else; a release is
    // tested on its own, whatever the first two found.
    if (Input::GetMouseButtonDown(0)) lines.push_back(std::to_string(f) + " down " + Pos());
    else if (Input::GetMouseButton(0)) lines.push_back(std::to_string(f) + " held " + Pos());
    if (Input::GetMouseButtonUp(0)) lines.push_back(std::to_string(f) + " up " + Pos());
    if (Input::GetKeyDown(KeyCode::R)) lines.push_back(std::to_string(f) + " R down");
    if (Input::GetKeyUp(KeyCode::R)) lines.push_back(std::to_string(f) + " R up");
  }
  static std::string Pos() {
    Vec2 p = Input::mousePosition();
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
};

class ScriptTest : public testsupport::EngineFixture {
 protected:
  ScriptTest() {
    log = GameObject::Create("Log")->AddComponent<Log>();
    RunFrames(1);
    // frameCount still holds the frame just run, so the next one, in which a script started by the
    // test takes its first command, gets number 0.
    log->first = Time::frameCount + 1;
  }
  Log* log = nullptr;
};

// One faulty script: name becomes the test's suffix, line is the 1-based line the error must name,
// and mentions is a piece of text its message must contain.
struct BadScript {
  const char* name;
  const char* text;
  int line;
  const char* mentions;
};

class ScriptParseErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptParseErrors, NameTheLineAndTheProblem) {
  const BadScript& c = GetParam();
  try {
    Script::Parse(c.text, "level.txt");
    FAIL() << "parsed";
  } catch (const ScriptError& e) {
    std::string m = e.what();
    // rfind with start 0 can match at the beginning alone, so this is a prefix test: for the first
    // case the message must open with "level.txt:3: ".
    EXPECT_EQ(m.rfind("level.txt:" + std::to_string(c.line) + ": ", 0), 0u) << m;
    EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptParseErrors,
    ::testing::Values(BadScript{"unknown_command", "wait 1\n\njump 3 4\n", 3, "unknown command 'jump'"},
                      BadScript{"missing_argument", "# start\npress 10\n", 2, "expected 2 arguments"},
                      BadScript{"extra_argument", "release now\n", 1, "expected 0 arguments"},
                      BadScript{"not_a_number", "wait 2\nmove 10 ten\n", 2, "'ten'"},
                      BadScript{"fraction_of_frames", "wait 1.5\n", 1, "1.5s"},
                      BadScript{"negative_wait", "wait -3\n", 1, "negative"},
                      BadScript{"negative_seconds", "wait -1s\n", 1, "negative"},
                      BadScript{"bad_seconds", "wait 2xs\n", 1, "'2x'"},
                      BadScript{"unknown_key", "key Hyperspace\n", 1, "Hyperspace"},
                      BadScript{"infinite", "press inf 3\n", 1, "'inf'"},
                      BadScript{"after_comments", "# a\n   # b\nwait 1 # fine\n\npress-world 1\n", 5, "usage: press-world X Y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
  Script s = Script::Parse("# warm up\n\nwait 2   # two frames\n  press 1 2\n\nrelease\n");
  ASSERT_EQ(s.lines().size(), 3u);
  EXPECT_EQ(s.lines()[0].number, 3);
  EXPECT_EQ(s.lines()[1].number, 4);
  EXPECT_EQ(s.lines()[1].command, "press");
  EXPECT_EQ(s.lines()[2].number, 6);
}

TEST(ScriptParse, AnUnreadableFileIsAScriptError) {
  EXPECT_THROW(Script::Load("/nonexistent/dir/none.txt"), ScriptError);
}

struct WaitCase {
  const char* wait;
  int frames;
};

// EngineFixture already brings in ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class ScriptWaits : public testsupport::EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ScriptWaits, TakeTheirFrames) {
  EXPECT_EQ(RunScript(std::string("wait ") + GetParam().wait), GetParam().frames);
}

// Seconds are turned into frames at 60 a second, so 1.5s takes 90; 0.01s is 0.6 of a frame and
// still takes 1. A bare number is a count of frames.
INSTANTIATE_TEST_SUITE_P(Script, ScriptWaits,
                         ::testing::Values(WaitCase{"1.5s", 90}, WaitCase{"0.1s", 6}, WaitCase{"1s", 60},
                                           WaitCase{"0.01s", 1}, WaitCase{"3", 3}, WaitCase{"1", 1}),
                         [](const auto& info) {
                           // GoogleTest allows letters, digits and underscores in a test name, so
                           // "1.5s" becomes "wait_1_5s".
                           std::string n = info.param.wait;
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return "wait_" + n;
                         });

TEST_F(ScriptTest, PointerCommandsTakeOneFrameEach) {
  // press takes frame 0, the wait frames 1 and 2, move frame 3 and release frame 4; wait 0 takes
  // none, so release follows move without a gap.
  int frames = RunScript("press 100 200\nwait 2\nmove 300 250\nwait 0\nrelease\n");
  EXPECT_EQ(frames, 5);
  std::vector<std::string> want{"0 down 100,200", "1 held 100,200", "2 held 100,200", "3 held 300,250",
                                "4 up 300,250"};
  EXPECT_EQ(log->lines, want);
}

TEST_F(ScriptTest, AKeyIsHeldForOneFrame) {
  // R goes down in frame 0 and comes up in frame 1 without a command for it; the wait keeps the
  // script going long enough for Update to see that.
  int frames = RunScript("key R\nwait 1\n");
  EXPECT_EQ(frames, 2);
  std::vector<std::string> want{"0 R down", "1 R up"};
  EXPECT_EQ(log->lines, want);
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
}

TEST_F(ScriptTest, WorldPointsGoThroughTheCameraOfTheirFrame) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  // Half the visible height in world units: 12 units over 720 pixels makes 60 pixels a unit.
  cam->orthographicSize = 6;
  camObj->transform()->localPosition = {2, 0, -10};
  auto& runner = InputSystem::Get().scripts();
  runner.Start(Script::Parse("press-world 2 0\nmove-world 5 -3\nrelease\n"));
  RunFrames(1);
  EXPECT_EQ(Input::mousePosition(), (Vec2{640, 360}));  // the camera's centre
  camObj->transform()->localPosition = {5, 0, -10};     // the camera moved before the next frame
  RunFrames(1);
  Vec2 p = Input::mousePosition();
  EXPECT_FLOAT_EQ(p.x, 640);
  // Screen y grows downwards, so 3 units below the centre is 360 + 3 * 60 = 540. With the camera
  // of the press frame x would be 640 + 3 * 60 = 820, so the 640 above shows that the point was
  // converted in its own frame.
  EXPECT_FLOAT_EQ(p.y, 360 + 3 * 720.0f / 12);
  RunFrames(1);
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(ScriptTest, AWorldPointWithoutACameraFailsTheScriptAtItsLine) {
  auto& runner = InputSystem::Get().scripts();
  runner.Start(Script::Parse("wait 1\npress-world 1 1\nrelease\n", "demo.txt"));
  RunFrames(3);
  EXPECT_FALSE(runner.running());
  EXPECT_FALSE(runner.finished());
  ASSERT_TRUE(runner.failed());
  EXPECT_EQ(runner.error().rfind("demo.txt:2: ", 0), 0u) << runner.error();
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(ScriptTest, ABadLineStopsTheScriptBeforeAnythingRuns) {
  auto& runner = InputSystem::Get().scripts();
  EXPECT_THROW(runner.Start(Script::Parse("press 10 10\nwait 5\nrelease\nwiggle\n")), ScriptError);
  RunFrames(10);
  EXPECT_TRUE(log->lines.empty());
  EXPECT_FALSE(runner.running());
}

TEST_F(ScriptTest, AScriptStoppedWhileItHoldsThePointerLetsGoOfIt) {
  auto& runner = InputSystem::Get().scripts();
  runner.Start(Script::Parse("press 100 200\nwait 10\nrelease\n"));
  RunFrames(3);
  ASSERT_TRUE(Input::GetMouseButton(0));
  runner.Stop();
  // Frames 0 to 2 had the pointer down; the release shows in this frame, 3, so the second press
  // can come as a fresh down in frame 4.
  RunFrames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  // The next press is a press of its own, not part of the held one.
  runner.Start(Script::Parse("press 300 250\nrelease\n"));
  RunFrames(2);
  std::vector<std::string> want{"0 down 100,200", "1 held 100,200", "2 held 100,200", "3 up 100,200",
                                "4 down 300,250", "5 up 300,250"};
  EXPECT_EQ(log->lines, want);
}

TEST_F(ScriptTest, TheRunnerReportsTheFrameOfTheLastCommand) {
  auto& runner = InputSystem::Get().scripts();
  int calls = 0;
  runner.onFinished = [&] { ++calls; };
  int start = Time::frameCount;
  runner.Start(Script::Parse("wait 4\npress 1 1\nrelease"));
  RunFrames(10);
  EXPECT_TRUE(runner.finished());
  // The wait takes start + 1 to start + 4, press start + 5 and release start + 6. The frames run
  // after that must not move the number or call onFinished again.
  EXPECT_EQ(runner.finishedFrame(), start + 6);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScriptTest, OtherPartsAddCommands) {
  // A command that holds the pointer at a spot for N frames, then lets go.
  class HoldStep : public ScriptStep {
   public:
    explicit HoldStep(int n) : _n(n) {}
    Result Tick(ScriptContext& ctx) override {
      if (_done == 0) ctx.PressScreen({50, 60});
      // The count rises before the test, so with N = 3 the ticks return Running, Running, Done:
      // pressed in frame 0, held in 1, released in 2. With N = 1 press and release would fall in
      // one tick.
      if (++_done < _n) return Result::Running;
      ctx.Release();
      return Result::Done;
    }

   private:
    int _n, _done = 0;
  };
  // The factory runs while a script is parsed, which is how a wrong argument count becomes a
  // ScriptError from Parse; the last argument is the usage text quoted in that error.
  ScriptCommands::Register(
      "hold",
      [](const std::vector<std::string>& a) -> std::unique_ptr<ScriptStep> {
        ScriptCommands::ExpectCount(a, 1);
        return std::make_unique<HoldStep>(static_cast<int>(ScriptCommands::Number(a[0], "N")));
      },
      "hold N");
  EXPECT_TRUE(ScriptCommands::Has("hold"));
  EXPECT_EQ(RunScript("hold 3\nwait 1"), 4);
  std::vector<std::string> want{"0 down 50,60", "1 held 50,60", "2 up 50,60"};
  EXPECT_EQ(log->lines, want);
  try {
    Script::Parse("hold\n");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("usage: hold N"), std::string::npos);
  }
}

}  // namespace
