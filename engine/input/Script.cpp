/*
 * Turns script text into a list of steps and plays them frame by frame. Parse looks up the first
 * word of a line in a command table guarded by a mutex and lets the factory found there check the
 * arguments and build the step, so bad text throws before any input is sent. The runner's Tick
 * then asks the current step for a result, which decides whether the next line starts in this
 * frame or the following one. Steps act through a ScriptContext made anew for each tick; it queues
 * events on the InputSystem and writes the pointer-held flag back into the runner, where Stop
 * reads it.
 */
#include "engine/input/Script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct CommandEntry {
  ScriptCommandFactory factory;
  std::string usage;
};

// ---- the built-in commands ----------------------------------------------------

class WaitStep : public ScriptStep {
 public:
  explicit WaitStep(int frames) : _left(frames) {}
  // "wait 3" answers Running, Running, Done, so the next command starts in the fourth frame. "wait
  // 0" answers DoneWithoutFrame at once and the next command runs in the same frame.
  Result Tick(ScriptContext&) override {
    if (_left <= 0) return Result::DoneWithoutFrame;
    return --_left == 0 ? Result::Done : Result::Running;
  }

 private:
  // Counted down in place, so a step can be played once; to replay a script, parse it again.
  int _left;
};

class PointerStep : public ScriptStep {
 public:
  enum class Kind { Press, Move, Release, PressWorld, MoveWorld };
  PointerStep(Kind kind, Vec2 at) : _kind(kind), _at(at) {}
  // The bool from PressWorld and MoveWorld is not needed here: without a camera they record the
  // failure in ctx, and the runner looks at that before it looks at the result.
  Result Tick(ScriptContext& ctx) override {
    switch (_kind) {
      case Kind::Press: ctx.PressScreen(_at); break;
      case Kind::Move: ctx.MoveScreen(_at); break;
      case Kind::Release: ctx.Release(); break;
      case Kind::PressWorld: ctx.PressWorld(_at); break;
      case Kind::MoveWorld: ctx.MoveWorld(_at); break;
    }
    return Result::Done;
  }

 private:
  Kind _kind;
  Vec2 _at;
};

// Down in its frame, up at the start of the next one (which the next command may use).
class KeyStep : public ScriptStep {
 public:
  explicit KeyStep(KeyCode key) : _key(key) {}
  Result Tick(ScriptContext& ctx) override {
    if (!_pressed) {
      _pressed = true;
      ctx.input().KeyDown(_key);
      // Running ends the frame here, so that the down and the up are taken in by different frames.
      return Result::Running;
    }
    ctx.input().KeyUp(_key);
    return Result::DoneWithoutFrame;
  }

 private:
  KeyCode _key;
  bool _pressed = false;
};

// "30" gives 30 frames and "1.5s" gives 90. Part frames round up: "0.12s" is 7.2 frames and waits
// 8.
int WaitFrames(const std::string& word) {
  bool seconds = !word.empty() && word.back() == 's';
  std::string number = seconds ? word.substr(0, word.size() - 1) : word;
  if (number.empty()) throw ScriptArgumentError("expected a number of frames (like 30) or seconds (like 1.5s)");
  if (!seconds) {
    size_t used = 0;
    long long n = 0;
    try {
      n = std::stoll(number, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stoll stops at the first character it cannot use, so "1.5" leaves used at 1 of 3 and is
    // refused here instead of waiting one frame. Text with no number and values out of range
    // arrive with used at 0.
    if (used != number.size())
      throw ScriptArgumentError("'" + word + "' is not a whole number of frames (write seconds as 1.5s)");
    if (n < 0) throw ScriptArgumentError("cannot wait a negative time: '" + word + "'");
    // Keeps the cast to int below in range.
    if (n > 100000000) throw ScriptArgumentError("'" + word + "' frames is too long a wait");
    return static_cast<int>(n);
  }
  // Read as a double: 0.1f x 60 would come out just above 6 and wait 7 frames.
  double t = 0;
  size_t used = 0;
  try {
    t = std::stod(number, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod also accepts "inf" and "nan". NaN has to go here, because both comparisons below would be
  // false for it.
  if (used == 0 || used != number.size() || !std::isfinite(t))
    throw ScriptArgumentError("seconds must be a number, found '" + number + "'");
  if (t < 0) throw ScriptArgumentError("cannot wait a negative time: '" + word + "'");
  // A million seconds is 60,000,000 frames, which still fits an int.
  if (t > 1e6) throw ScriptArgumentError("'" + word + "' is too long a wait");
  // The slack keeps 0.1 x 60 = 6.000000000000001 at 6 frames.
  return static_cast<int>(std::ceil(t * 60.0 - 1e-9));
}

Vec2 Point(const std::vector<std::string>& args) {
  // The count comes first: args[0] and args[1] exist once it has passed.
  ScriptCommands::ExpectCount(args, 2);
  return {ScriptCommands::Number(args[0], "X"), ScriptCommands::Number(args[1], "Y")};
}

std::map<std::string, CommandEntry> BuiltIns() {
  std::map<std::string, CommandEntry> m;
  m["wait"] = {[](const std::vector<std::string>& a) -> std::unique_ptr<ScriptStep> {
                 ScriptCommands::ExpectCount(a, 1);
                 return std::make_unique<WaitStep>(WaitFrames(a[0]));
               },
               "wait N | wait Ts"};
  auto pointer = [](PointerStep::Kind kind) {
    // The kind is copied into the factory, which lives in the table long after this function has
    // returned.
    return [kind](const std::vector<std::string>& a) -> std::unique_ptr<ScriptStep> {
      return std::make_unique<PointerStep>(kind, Point(a));
    };
  };
  m["press"] = {pointer(PointerStep::Kind::Press), "press X Y"};
  m["move"] = {pointer(PointerStep::Kind::Move), "move X Y"};
  m["press-world"] = {pointer(PointerStep::Kind::PressWorld), "press-world X Y"};
  m["move-world"] = {pointer(PointerStep::Kind::MoveWorld), "move-world X Y"};
  m["release"] = {[](const std::vector<std::string>& a) -> std::unique_ptr<ScriptStep> {
                    ScriptCommands::ExpectCount(a, 0);
                    return std::make_unique<PointerStep>(PointerStep::Kind::Release, Vec2{});
                  },
                  "release"};
  m["key"] = {[](const std::vector<std::string>& a) -> std::unique_ptr<ScriptStep> {
                ScriptCommands::ExpectCount(a, 1);
                KeyCode k = KeyFromName(a[0]);
                // A mistyped key thus stops the script while it is parsed, not halfway through
                // playing.
                if (k == KeyCode::None) throw ScriptArgumentError("unknown key '" + a[0] + "'");
                return std::make_unique<KeyStep>(k);
              },
              "key NAME"};
  return m;
}

struct CommandRegistry {
  std::mutex mutex;  // commands may register from static initialisers of several files
  std::map<std::string, CommandEntry> commands = BuiltIns();
};

// Built on first use, so a registrar running during static initialisation finds a complete table
// whatever the order of the files. The built-ins are in before any Register, so registering one of
// their names replaces the built-in.
CommandRegistry& Commands() {
  static CommandRegistry r;
  return r;
}

}  // namespace

// ---- registry ------------------------------------------------------------------

void ScriptCommands::Register(const std::string& name, ScriptCommandFactory factory, const std::string& usage) {
  CommandRegistry& r = Commands();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Scripts parsed earlier keep the steps they already have; a replaced factory affects later
  // parses.
  r.commands[name] = {std::move(factory), usage};
}

bool ScriptCommands::Has(const std::string& name) {
  CommandRegistry& r = Commands();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.commands.count(name) > 0;
}

std::vector<std::string> ScriptCommands::Names() {
  CommandRegistry& r = Commands();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Copied under the lock, in the map's sorted order, so the caller can walk the names without
  // holding it.
  std::vector<std::string> out;
  for (const auto& [name, entry] : r.commands) out.push_back(name);
  return out;
}

float ScriptCommands::Number(const std::string& word, const char* what) {
  size_t used = 0;
  float v = 0;
  try {
    v = std::stof(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole word must be used: "12px" stops after 2 of 4 characters and is refused, as are "inf"
  // and "nan". Values out of range have thrown and arrive with used at 0.
  if (used == 0 || used != word.size() || !std::isfinite(v))
    throw ScriptArgumentError(std::string(what) + " must be a number, found '" + word + "'");
  return v;
}

void ScriptCommands::ExpectCount(const std::vector<std::string>& args, size_t count) {
  if (args.size() != count)
    throw ScriptArgumentError("expected " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") +
                              ", found " + std::to_string(args.size()));
}

// ---- parsing -------------------------------------------------------------------

namespace {

// A word as a message can show it: bytes outside printable ASCII (a stray
// byte-order mark, a control character) as \xHH, so nothing in it is invisible.
std::string ScriptVisibleWord(const std::string& word) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up stay positive and index hex correctly: 0xEF gives 14 and
  // 15, written \xEF.
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Scripts are a few hundred lines; a larger file is not a script.
constexpr uintmax_t kMaxScriptBytes = 16u << 20;

}  // namespace

Script Script::Parse(const std::string& text, const std::string& source) {
  Script s;
  s._source = source;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number in a message matches the one an editor
    // shows.
    ++number;
    // Editors may start a UTF-8 file with a byte-order mark: it is no part of the first command.
    if (number == 1 && raw.rfind(kUtf8ByteOrderMark, 0) == 0) raw.erase(0, 3);
    // A '#' cuts the line even inside a word, so no argument can contain one.
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> parts;
    // Splitting at whitespace also drops the '\r' of CRLF lines, which Load's binary read keeps.
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;
    std::string where = source + ":" + std::to_string(number) + ": ";
    CommandEntry entry;
    {
      // The lock covers the lookup alone. The entry is copied out so that the factory runs
      // unlocked and may itself call Has, Names or Register, which take the same non-recursive
      // mutex.
      CommandRegistry& r = Commands();
      std::lock_guard<std::mutex> lock(r.mutex);
      auto it = r.commands.find(parts[0]);
      if (it == r.commands.end())
        throw ScriptError(where + "unknown command '" + ScriptVisibleWord(parts[0]) + "' (commands: " + [&] {
          // Reads the map directly, since Names() would lock the mutex already held here.
          std::string names;
          for (const auto& [n, e] : r.commands) names += (names.empty() ? "" : ", ") + n;
          return names;
        }() + ")");
      entry = it->second;
    }
    Line line;
    line.number = number;
    line.command = parts[0];
    line.args.assign(parts.begin() + 1, parts.end());
    try {
      // A bad argument comes out like "script:3: press: expected 2 arguments, found 1 (usage:
      // press X Y)". Exceptions of other types pass through without the line.
      line.step = entry.factory(line.args);
    } catch (const ScriptArgumentError& e) {
      throw ScriptError(where + parts[0] + ": " + e.what() + " (usage: " + entry.usage + ")");
    }
    // The runner calls the step without a null check, so an empty one has to be stopped here.
    if (!line.step) throw ScriptError(where + parts[0] + ": the command made no step");
    s._lines.push_back(std::move(line));
  }
  return s;
}

Script Script::Load(const std::string& file) {
  std::error_code ec;
  // A missing file is not a folder and has no size, so it passes both checks and is reported when
  // opening fails.
  if (std::filesystem::is_directory(file, ec)) throw ScriptError("the script '" + file + "' is a folder, not a file");
  if (uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxScriptBytes)
    throw ScriptError("the script '" + file + "' is " + std::to_string(size) + " bytes, more than a script may have (" +
                      std::to_string(kMaxScriptBytes >> 20) + " MiB)");
  std::ifstream f(file, std::ios::binary);
  if (!f) throw ScriptError("cannot read the script '" + file + "'");
  std::ostringstream text;
  text << f.rdbuf();
  // An empty file sets the fail bit on text, not on f, so it is no error and gives an empty
  // script.
  if (f.bad()) throw ScriptError("cannot read the script '" + file + "'");
  return Parse(text.str(), file);
}

// ---- context ---------------------------------------------------------------------

void ScriptContext::PressScreen(Vec2 screen) {
  _input.PointerDown(screen);
  // This is a reference to the runner's own flag, so it outlasts this context and the tick.
  _holding = true;
}
void ScriptContext::MoveScreen(Vec2 screen) { _input.PointerMove(screen); }
void ScriptContext::Release() {
  _input.PointerUp();
  _holding = false;
}

bool ScriptContext::WorldToScreen(Vec2 world, Vec2& screen) {
  Camera* cam = Camera::main();
  if (!cam) {
    Fail("no active camera to place world points with");
    return false;
  }
  // The point is taken at z = 0 and converted once; a camera that moves later does not carry the
  // pointer along.
  screen = cam->WorldToScreenPoint({world.x, world.y, 0}).xy();
  return true;
}

bool ScriptContext::PressWorld(Vec2 world) {
  Vec2 screen;
  if (!WorldToScreen(world, screen)) return false;
  PressScreen(screen);
  return true;
}

bool ScriptContext::MoveWorld(Vec2 world) {
  Vec2 screen;
  if (!WorldToScreen(world, screen)) return false;
  MoveScreen(screen);
  return true;
}

void ScriptContext::Fail(const std::string& message) {
  // The first message wins. The step itself runs on until it returns; the runner ends the script
  // after that.
  if (_error.empty()) _error = _source + ":" + std::to_string(_line) + ": " + message;
}

// ---- runner ----------------------------------------------------------------------

void ScriptRunner::Start(Script script) {
  _script = std::move(script);
  _index = 0;
  _frames = 0;
  // Must be empty before Finish, which reads success from it. _holding is not reset, so Stop can
  // still let go of a pointer the previous script left down.
  _error.clear();
  _finished = false;
  _finishedFrame = -1;
  _running = true;
  // Here onFinished is called before Start returns.
  if (_script.empty()) Finish();
}

void ScriptRunner::Stop() {
  // Stop neither calls onFinished nor marks the script finished. It destroys the steps, so it must
  // not be called from inside a step's Tick.
  if (_holding && _input) _input->PointerUp();
  _holding = false;
  _running = false;
  _script = Script();
}

int ScriptRunner::currentLine() const {
  return _running && _index < _script.lines().size() ? _script.lines()[_index].number : 0;
}

void ScriptRunner::Finish() {
  // Cleared before the callback, so that a Start made there is not undone on return.
  _running = false;
  _finished = _error.empty();
  _finishedFrame = Time::frameCount;
  if (!_error.empty()) Log::Error("script: " + _error);
  if (onFinished) {
    // The copy also keeps the function alive if the callback assigns a new onFinished.
    auto fn = onFinished;  // the callback may start another script
    fn();
  }
}

void ScriptRunner::Tick(InputSystem& input) {
  if (!_running) return;
  _input = &input;
  ScriptContext ctx(input, _script.source(), _holding);
  ctx._frame = _frames;
  auto& lines = _script.lines();
  // With "key R" then "press 10 20", the first frame queues the key down and stops; the second
  // queues the key up, moves on without using the frame and presses as well.
  while (_index < lines.size()) {
    const Script::Line& line = lines[_index];
    ctx._line = line.number;
    ScriptStep::Result r = line.step->Tick(ctx);
    if (ctx.failed()) {
      _error = ctx.error();
      Finish();
      return;
    }
    if (r == ScriptStep::Result::Running) break;
    ++_index;
    if (r == ScriptStep::Result::Done) break;
  }
  // Counted after the steps, so frame() is 0 throughout the first tick.
  ++_frames;
  // Kept last: the callback may Start another script, which replaces the lines referred to above.
  if (_index >= lines.size()) Finish();
}

}  // namespace engine
