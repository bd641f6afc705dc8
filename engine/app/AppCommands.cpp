// Script commands of the application layer:
//   click NAME_OR_PATH   press and release on the centre of an active UI element
//   screenshot FILE      the last frame as a 1280x720 PNG
//   pause | resume       the application goes to the background or comes back,
//                        as a window's focus or minimise change does
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Script.h"
#include "engine/render/Raster.h"
#include "engine/ui/UIQuery.h"

namespace engine {

namespace {

std::string JoinWords(const std::vector<std::string>& args) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) s += (i ? " " : "") + args[i];
  return s;
}

// Frame 1: press on the element's centre; frame 2: release.
class ClickStep : public ScriptStep {
 public:
  explicit ClickStep(std::string target) : _target(std::move(target)) {}
  Result Tick(ScriptContext& ctx) override {
    if (!_pressed) {
      std::string why;
      GameObject* element = FindUIElement(_target, &why);
      Vec2 centre;
      if (!element) {
        ctx.Fail("click: " + why);
        return Result::Done;
      }
      if (!UIElementScreenCenter(element, centre)) {
        ctx.Fail("click: '" + _target + "' is not on a canvas");
        return Result::Done;
      }
      ctx.PressScreen(centre);
      _pressed = true;
      return Result::Running;
    }
    ctx.Release();
    return Result::Done;
  }

 private:
  std::string _target;
  bool _pressed = false;
};

class ScreenshotStep : public ScriptStep {
 public:
  explicit ScreenshotStep(std::string file) : _file(std::move(file)) {}
  Result Tick(ScriptContext& ctx) override {
    std::string why;
    bool ok = false;
    if (Application* app = Application::Current()) {
      ok = app->SaveScreenshot(_file, &why);
    } else if (auto px = DrawSceneOffscreen()) {
      ok = px->SavePng(_file, &why);
    } else {
      why = "nothing to draw with";
    }
    if (!ok) ctx.Fail("screenshot: " + why);
    // The picture is of the frame already drawn: no frame is used.
    return Result::DoneWithoutFrame;
  }

 private:
  std::string _file;
};

// One frame: the pause or resume reaches every behaviour at the frame's start.
class PauseStep : public ScriptStep {
 public:
  explicit PauseStep(bool paused) : _paused(paused) {}
  Result Tick(ScriptContext&) override {
    Engine::Current().ApplicationPause(_paused);
    return Result::Done;
  }

 private:
  bool _paused;
};

ScriptCommandFactory PauseFactory(bool paused) {
  return [paused](const std::vector<std::string>& args) -> std::unique_ptr<ScriptStep> {
    ScriptCommands::ExpectCount(args, 0);
    return std::make_unique<PauseStep>(paused);
  };
}

const ScriptCommandRegistrar g_pause("pause", PauseFactory(true), "pause");
const ScriptCommandRegistrar g_resume("resume", PauseFactory(false), "resume");

const ScriptCommandRegistrar g_click(
    "click",
    [](const std::vector<std::string>& args) -> std::unique_ptr<ScriptStep> {
      if (args.empty()) throw ScriptArgumentError("expected the name or path of a UI element");
      return std::make_unique<ClickStep>(JoinWords(args));
    },
    "click NAME_OR_PATH");

const ScriptCommandRegistrar g_screenshot(
    "screenshot",
    [](const std::vector<std::string>& args) -> std::unique_ptr<ScriptStep> {
      ScriptCommands::ExpectCount(args, 1);
      return std::make_unique<ScreenshotStep>(args[0]);
    },
    "screenshot FILE");

}  // namespace

}  // namespace engine
