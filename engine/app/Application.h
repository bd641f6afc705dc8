// Application: the engine running as a program. It owns the Engine, opens a
// window (or not), attaches a drawing backend, feeds window events to the
// input system and runs frames:
//   - in a window: real time, at most one frame per display refresh (vsync,
//     else paced to the refresh rate), letterboxed 16:9, F11 toggles
//     fullscreen, closing the window calls the quit callback (the game
//     saves, then quits); losing the focus or being minimised pauses the
//     application (the behaviours' OnApplicationPause(true)), getting both
//     back resumes it. Scripted frames (fixedFrames, or while an input
//     script plays) pass exactly 1/60 s each, paced to real time, and while
//     a script plays the window's own pointer and keys are left out
//     (FramePacer.h);
//   - headless: frames of exactly 1/60 s, as fast as the machine allows, no
//     window, drawing offscreen (when screenshots are wanted) or not at all.
// Without a display a window run never fails: it falls back to headless
// offscreen drawing, with one line on stderr.
//
//   engine::ApplicationOptions o;
//   o.headless = true;
//   o.screenshots = true;
//   engine::Application app(o);
//   ... build the scene ...
//   app.Run(600);                    // or app.RunUntil([&] { return done; });
//   app.SaveScreenshot("shot.png");  // the last frame, 1280x720 PNG
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/FrameStats.h"

namespace engine {

class Engine;
class FrameClock;
class FramePacer;
class Raster;
class RenderBackend;

enum class DrawBackend { Auto, Null, Offscreen, Window };
const char* DrawBackendName(DrawBackend b);

struct ApplicationOptions {
  // No window, fixed 1/60 s frames.
  bool headless = false;
  // Auto: a window unless headless; headless draws offscreen when screenshots
  // is set, else not at all (null).
  DrawBackend backend = DrawBackend::Auto;
  bool screenshots = false;
  std::string title = "Glassfall";
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Every frame of the run is a scripted one (autoplay, --script): the run
  // plays in a window as it does headless.
  bool fixedFrames = false;
  // Real-time frames on this clock even without a window (tests of the
  // pacing); null: the machine's clock, and real time only in a window.
  FrameClock* clock = nullptr;
};

class Application {
 public:
  explicit Application(ApplicationOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application (the one made last and not yet destroyed), or null.
  static Application* Current();

  Engine& engine() { return *_engine; }
  // The backend in use (after any fallback) and whether frames are fixed 1/60 s.
  DrawBackend backend() const { return _backend; }
  bool headless() const { return _headless; }
  // Frames follow real time (a window, or a clock given in the options).
  bool realTime() const { return _pacer != nullptr; }
  const ApplicationOptions& options() const { return _options; }

  // Runs frames until `frames` have run or Quit is called; returns the frames run.
  int Run(int frames);
  // Runs until done() is true (asked after each frame), Quit, or maxFrames (< 0: no limit).
  int RunUntil(const std::function<bool()>& done, int maxFrames = -1);
  // One frame (window events first, in a window).
  void Step();
  // Ends Run/RunUntil after the current frame.
  void Quit() { _quit = true; }
  bool quitRequested() const { return _quit; }
  // What closing the window does; by default Quit().
  void SetQuitCallback(std::function<void()> fn) { _onQuit = std::move(fn); }
  int framesRun() const { return _frames; }
  // What the frames cost so far.
  const FrameStats& frameStats() const { return _stats; }
  // What draws the frames (RenderBackend::driver), "none" before there is a backend.
  const char* renderDriver() const;

  // The last frame as 1280x720 pixels (drawn again offscreen when the backend
  // keeps no pixels: the picture is that of the scene as it stands).
  std::shared_ptr<Raster> CaptureFrame();
  // Writes the last frame as a 1280x720 PNG; false, with the reason in error, when it cannot.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

  // Full screen on and off (window only).
  void ToggleFullscreen();

 private:
  void OpenBackend();
  void PumpEvents(bool feedInput);
  // The window's state; OnApplicationPause is called when "in the background" changes.
  void SetBackground(bool minimised, bool focusLost);
  ApplicationOptions _options;
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<RenderBackend> _renderBackend;
  DrawBackend _backend = DrawBackend::Null;
  bool _headless = true;
  bool _videoStarted = false;
  bool _quit = false;
  bool _minimised = false;
  bool _focusLost = false;
  int _frames = 0;
  std::unique_ptr<FramePacer> _pacer;  // real-time runs only
  FrameStats _stats;
  std::function<void()> _onQuit;
  Application* _previous = nullptr;
};

// The scene as it stands, drawn into a fresh offscreen 1280x720 frame (no
// time passes). Used for screenshots when no Application runs (tests, tools).
std::shared_ptr<Raster> DrawSceneOffscreen();

}  // namespace engine
