/*
 * Runs the engine as a program: construction makes the Engine, then settles on a drawing backend.
 * Step is the path of a frame: the pacer gives its length and whether it is drawn, window events
 * go to the input system, the engine runs and the backend presents. Run and RunUntil repeat Step
 * until their own limit or the quit flag ends them. Screenshots read the backend's pixels where it
 * can give them, else draw the scene again.
 */
#include "engine/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/app/FramePacer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Raster.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/TextShaper.h"

namespace engine {

namespace {

// Applications nest: each keeps the one before it in _previous and puts it back when destroyed, so
// they must go in the reverse order of their making.
Application* g_currentApplication = nullptr;

}  // namespace

const char* DrawBackendName(DrawBackend b) {
  switch (b) {
    case DrawBackend::Null: return "null";
    case DrawBackend::Offscreen: return "offscreen";
    case DrawBackend::Window: return "window";
    default: return "auto";
  }
}

std::shared_ptr<Raster> DrawSceneOffscreen() {
  OffscreenBackend offscreen;
  if (!offscreen.ok()) return nullptr;
  DrawList list;
  RenderWorld::Current().BuildDrawList(list, 1);
  offscreen.Render(list);
  return offscreen.ReadPixels();
}

Application::Application(ApplicationOptions options) : _options(std::move(options)), _previous(g_currentApplication) {
  _engine = std::make_unique<Engine>();
  g_currentApplication = this;
  TextShaper::Instance().StartEarly();
  OpenBackend();
}

Application::~Application() {
  // Objects first (they may still reach the backend's world), then the backend, then SDL's video.
  _engine.reset();
  _renderBackend.reset();
  // SDL counts the starts of a subsystem, so this gives back just the one OpenBackend kept.
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_currentApplication = _previous;
}

Application* Application::Current() { return g_currentApplication; }

// The attempts run in order and a failed one lowers `want` to the next: Auto without headless asks
// for Window, a missing display makes that Offscreen, and a failure there makes it Null. The null
// backend has no failure branch, so _renderBackend is set on return.
void Application::OpenBackend() {
  DrawBackend want = _options.backend;
  if (want == DrawBackend::Auto)
    want = !_options.headless ? DrawBackend::Window : (_options.screenshots ? DrawBackend::Offscreen : DrawBackend::Null);
  if (want == DrawBackend::Window) {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
    } else {
      _videoStarted = true;
      WindowBackend::Options wo;
      wo.title = _options.title;
      wo.width = _options.windowWidth;
      wo.height = _options.windowHeight;
      wo.fullscreen = _options.fullscreen;
      wo.vsync = _options.vsync;
      auto window = std::make_unique<WindowBackend>(wo);
      if (window->ok()) {
        _renderBackend = std::move(window);
        _backend = DrawBackend::Window;
        _headless = false;
      } else {
        why = window->error();
        // The window goes before the video subsystem it was made on, and after its error text has
        // been copied.
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _videoStarted = false;
      }
    }
    if (!_renderBackend) {
      std::fprintf(stderr, "glassfall: no display (%s): running headless, drawing offscreen\n", why.c_str());
      want = DrawBackend::Offscreen;
    }
  }
  if (want == DrawBackend::Offscreen) {
    auto off = std::make_unique<OffscreenBackend>();
    if (off->ok()) {
      _renderBackend = std::move(off);
      _backend = DrawBackend::Offscreen;
    } else {
      std::fprintf(stderr, "glassfall: cannot draw offscreen: drawing nothing\n");
      want = DrawBackend::Null;
    }
  }
  if (want == DrawBackend::Null) {
    _renderBackend = std::make_unique<NullBackend>();
    _backend = DrawBackend::Null;
  }
  if (_backend != DrawBackend::Window) _headless = true;
  RenderWorld::Current().SetBackend(_renderBackend.get());
  // Without a pacer, Step takes the default Frame: 1/60 s, drawn, no waiting for a start time. A
  // clock from the options is held by reference and must outlive the application.
  if (_backend == DrawBackend::Window || _options.clock) {
    _pacer = std::make_unique<FramePacer>(_options.clock ? *_options.clock : FrameClock::Real());
    if (auto* window = dynamic_cast<WindowBackend*>(_renderBackend.get()))
      _pacer->SetRefreshRate(window->refreshRate());
  }
}

void Application::ToggleFullscreen() {
  if (auto* w = dynamic_cast<WindowBackend*>(_renderBackend.get())) w->ToggleFullscreen();
}

void Application::PumpEvents(bool feedInput) {
  auto* window = dynamic_cast<WindowBackend*>(_renderBackend.get());
  if (!window) return;
  int ww = 1280, wh = 720;
  SDL_GetWindowSize(window->window(), &ww, &wh);
  ViewMapping mapping = ViewMapping::Letterbox(ww, wh);
  InputSystem& input = InputSystem::Get();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // With a callback set, the quit flag is not touched here: the run goes on until something
        // calls Quit.
        if (_onQuit) _onQuit();
        else Quit();
        // This continues the while loop, so quit and window events skip FeedSdlEvent; the cases
        // that break go on to it, F11 included.
        continue;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (_onQuit) _onQuit();
          else Quit();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          input.ReleaseAll();
          SetBackground(_minimised, true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          SetBackground(_minimised, false);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          SetBackground(true, _focusLost);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          SetBackground(false, _focusLost);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GetWindowSize(window->window(), &ww, &wh);
          mapping = ViewMapping::Letterbox(ww, wh);
        }
        continue;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window->ToggleFullscreen();
        break;
      default:
        break;
    }
    // A scripted run plays its own input: a pointer passing over the window must not move its pulls.
    if (feedInput) input.FeedSdlEvent(e, mapping);
  }
}

// Two causes, one pause: losing the focus and then being minimised pauses once, at the first.
// Restoring alone leaves _focusLost set, so the resume waits for the focus.
void Application::SetBackground(bool minimised, bool focusLost) {
  const bool wasPaused = _minimised || _focusLost;
  _minimised = minimised;
  _focusLost = focusLost;
  const bool paused = _minimised || _focusLost;
  if (paused != wasPaused) _engine->ApplicationPause(paused);
}

void Application::Step() {
  InputSystem* input = _engine->FindExtension<InputSystem>();
  bool playing = input && input->scripts().running();
  bool scripted = _options.fixedFrames || playing;
  FramePacer::Frame frame;  // headless: 1/60 s, drawn
  if (_pacer) frame = _pacer->Begin(scripted);
  double start = FrameClock::Real().Now();
  // fixedFrames alone does not shut out the window's input; a playing script does.
  PumpEvents(!playing);
  // An undrawn frame still runs the engine for its full dt; only drawing and presenting are left
  // out.
  RenderWorld::Current().SkipDrawing(!frame.draw);
  _engine->RunFrame(frame.dt);
  if (frame.draw) _renderBackend->Present();
  if (_pacer) _pacer->End(frame.draw);
  // The frame's work, not the wait that paced it.
  double ms = (FrameClock::Real().Now() - start) * 1000;
  _stats.all.Add(ms);
  if (playing) _stats.scripted.Add(ms);
  ++_frames;
}

int Application::Run(int frames) {
  int n = 0;
  // A Quit from before the call is forgotten. The frame that calls Quit is finished and counted: a
  // Quit during the third frame of Run(10) returns 3.
  _quit = false;
  while (n < frames && !_quit) {
    Step();
    ++n;
  }
  return n;
}

// Even if done() is already true one frame runs first, unless maxFrames is 0. An empty done is
// allowed and leaves only the other two ends.
int Application::RunUntil(const std::function<bool()>& done, int maxFrames) {
  int n = 0;
  _quit = false;
  while (!_quit && (maxFrames < 0 || n < maxFrames)) {
    Step();
    ++n;
    if (done && done()) break;
  }
  return n;
}

std::shared_ptr<Raster> Application::CaptureFrame() {
  if (_backend == DrawBackend::Offscreen && _frames > 0)
    if (auto px = _renderBackend->ReadPixels()) return px;
  return DrawSceneOffscreen();
}

const char* Application::renderDriver() const { return _renderBackend ? _renderBackend->driver() : "none"; }

bool Application::SaveScreenshot(const std::string& path, std::string* error) {
  auto px = CaptureFrame();
  if (!px) {
    if (error) *error = "no frame to save";
    return false;
  }
  // A picture goes into a folder that exists: a mistyped path must not make folders anywhere.
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent and needs no check. With ec, a path that cannot be
  // examined counts as no folder instead of throwing.
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
    if (error) *error = "cannot write " + path + ": there is no folder " + parent.string();
    return false;
  }
  std::string why;
  if (!px->SavePng(path, &why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace engine
