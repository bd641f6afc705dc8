// Scripts: timed input for tests, autoplay and the solver. One command a
// line, '#' starts a comment; the whole text is checked before anything runs
// and a malformed line is a ScriptError naming its line. Each command is a
// step asked every frame, at the frame's start, whether it is finished.
//
//   wait N | wait Ts                N frames, or ceil(T x 60) frames
//   press X Y | move X Y | release  screen pixels of the 1280x720 view; one frame each
//   press-world X Y | move-world X Y   world units, through the camera of that frame
//   key NAME                        held for one frame (R, Escape, Space, ...)
//
// Other parts of the game add commands (click, screenshot, shot) through
// ScriptCommands::Register or a ScriptCommandRegistrar.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

namespace engine {

class InputSystem;

// A script that cannot run: "<source>:<line>: <what is wrong>".
class ScriptError : public ContentError {
 public:
  using ContentError::ContentError;
};

// Thrown by a command's factory for bad arguments; the parser adds the line.
class ScriptArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What a step may do in its frame.
class ScriptContext {
 public:
  ScriptContext(InputSystem& input, const std::string& source, bool& holding)
      : _input(input), _source(source), _holding(holding) {}
  InputSystem& input() { return _input; }
  // Frames the script has run before this one.
  int frame() const { return _frame; }
  int line() const { return _line; }
  void PressScreen(Vec2 screen);
  void MoveScreen(Vec2 screen);
  void Release();
  // Through the main camera as it stands now; false (and the script fails) without a camera.
  bool PressWorld(Vec2 world);
  bool MoveWorld(Vec2 world);
  bool WorldToScreen(Vec2 world, Vec2& screen);
  // Ends the script with an error at the current command's line.
  void Fail(const std::string& message);
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }

 private:
  friend class ScriptRunner;
  InputSystem& _input;
  std::string _source;
  bool& _holding;  // the script holds the pointer down
  int _frame = 0;
  int _line = 0;
  std::string _error;
};

class ScriptStep {
 public:
  enum class Result {
    Running,           // this frame is used; ask again next frame
    Done,              // finished, this frame used: the next command starts next frame
    DoneWithoutFrame,  // finished without using this frame: the next command starts now
  };
  virtual ~ScriptStep() = default;
  virtual Result Tick(ScriptContext& ctx) = 0;
};

// Makes the step of one line from its arguments (the words after the
// command); throws ScriptArgumentError when they are wrong.
using ScriptCommandFactory = std::function<std::unique_ptr<ScriptStep>(const std::vector<std::string>& args)>;

class ScriptCommands {
 public:
  // usage is shown with argument errors, e.g. "click NAME_OR_PATH". A second
  // registration of a name replaces the first.
  static void Register(const std::string& name, ScriptCommandFactory factory, const std::string& usage);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();

  // Argument helpers for factories.
  static float Number(const std::string& word, const char* what);
  static void ExpectCount(const std::vector<std::string>& args, size_t count);
};

// Registers a command at start-up: static ScriptCommandRegistrar r("click", factory, "click NAME_OR_PATH");
struct ScriptCommandRegistrar {
  ScriptCommandRegistrar(const std::string& name, ScriptCommandFactory factory, const std::string& usage) {
    ScriptCommands::Register(name, std::move(factory), usage);
  }
};

class Script {
 public:
  struct Line {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::unique_ptr<ScriptStep> step;
  };
  // Throws ScriptError at the first malformed line.
  static Script Parse(const std::string& text, const std::string& source = "script");
  // Reads and parses a file; throws ScriptError when it cannot be read.
  static Script Load(const std::string& file);

  const std::string& source() const { return _source; }
  const std::vector<Line>& lines() const { return _lines; }
  bool empty() const { return _lines.empty(); }

 private:
  std::string _source;
  std::vector<Line> _lines;
};

// Plays one script; the input system ticks it at the start of every frame.
class ScriptRunner {
 public:
  void Start(Script script);
  // Ends the script where it stands; a pointer it holds down is let go, so
  // that a drag cut short does not swallow the next press.
  void Stop();
  bool running() const { return _running; }
  // The last command has finished (an empty script finishes at once).
  bool finished() const { return _finished; }
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }
  // The frame (Time::frameCount) in which the last command finished; -1 before.
  int finishedFrame() const { return _finishedFrame; }
  // The line of the command now running (0 when none).
  int currentLine() const;
  // Called once when the script finishes or fails.
  std::function<void()> onFinished;

  void Tick(InputSystem& input);

 private:
  void Finish();
  Script _script;
  InputSystem* _input = nullptr;  // the one that ticks this runner
  bool _holding = false;
  size_t _index = 0;
  int _frames = 0;
  bool _running = false, _finished = false;
  int _finishedFrame = -1;
  std::string _error;
};

}  // namespace engine
