// The application: headless frames, backends and their fallback, screenshots
// read back from the PNG, the window's focus and minimise changes as pause and
// resume, and the click, screenshot, pause and resume script commands.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/render/Camera.h"
#include "engine/render/Raster.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedEnv.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

// The display-less video driver's EGL and Mesa libraries keep allocations they
// never free: not ours to report.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
  // The pair works by scope: allocations made between construction and destruction are left out of
  // the leak report. Tests declare it before the Application, so it is destroyed after it and
  // covers both start-up and shutdown. Without AddressSanitizer the struct is empty, hence the
  // maybe_unused at its uses.
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#endif
};

std::string TempFile(const std::string& name) {
  // The process id in the directory name keeps test processes that run at the same time from
  // overwriting each other's pictures.
  fs::path dir = fs::temp_directory_path() / ("glassfall-app-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return (dir / name).string();
}

// Compares the four 8-bit channels one by one, alpha included, so a large error in one cannot hide
// behind the others. With the default tolerance 0xFFE02020 matches 0xFFDC2020 (red off by 4) but
// not 0xFFDB2020 (off by 5). The casts to int let a difference go negative instead of wrapping
// round.
bool Near(uint32_t a, uint32_t b, int tol = 4) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > tol) return false;
  return true;
}

// Every OnApplicationPause it hears, "pause" or "resume".
class PauseListener : public engine::Behaviour {
 public:
  std::vector<std::string> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

// Only queues the event; it takes effect when the application next runs a frame, so callers follow
// it with Run(1).
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// A camera of 100 px per unit and a 100 x 60 px red sprite whose centre is 2 units right and 1 up.
void BuildKnownScene() {
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<engine::Camera>();
  // Half the view's height in units: 7.2 units over 720 pixels gives 100 pixels per unit. The
  // sprite at (2, 1) is therefore centred at x = 640 + 200 = 840 and y = 360 - 100 = 260, with y
  // counted downwards in the picture. The pixel checks of the tests below rest on these numbers.
  c->orthographicSize = 3.6f;
  c->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  auto pixels = engine::Raster::Create(100, 60);
  pixels->Fill(0, 0, 100, 60, 0xFFE02020);
  auto* go = engine::GameObject::Create("Known");
  go->transform()->localPosition = {2, 1, 0};
  go->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::FromRaster(pixels);
}

TEST(ApplicationTest, HeadlessRunsFixedFramesWithoutDrawing) {
  engine::ApplicationOptions o;
  o.headless = true;
  engine::Application app(o);
  EXPECT_EQ(app.backend(), engine::DrawBackend::Null);
  EXPECT_TRUE(app.headless());
  EXPECT_EQ(engine::Application::Current(), &app);
  EXPECT_EQ(app.Run(30), 30);
  EXPECT_EQ(engine::Time::frameCount, 30);
  // 30 frames in 0.5 s: a headless frame advances the clock by a fixed 1/60 s, however long it
  // really takes.
  EXPECT_NEAR(engine::Time::unscaledTimeAsDouble, 0.5, 1e-9);
  int seen = 0;
  // The condition is asked once a frame and the frame in which it turns true is counted, so the
  // fifth call ends the run with 5.
  EXPECT_EQ(app.RunUntil([&] { return ++seen == 5; }), 5);
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(app.RunUntil([] { return false; }, 7), 7);  // Run clears an earlier Quit
}

TEST(ApplicationTest, ScreenshotPngShowsTheSpriteWhereItIs) {
  engine::ApplicationOptions o;
  o.headless = true;
  // Asking for screenshots is what selects the Offscreen backend here; headless alone gives the
  // Null one, as in the test above.
  o.screenshots = true;
  engine::Application app(o);
  ASSERT_EQ(app.backend(), engine::DrawBackend::Offscreen);
  BuildKnownScene();
  app.Run(2);
  std::string file = TempFile("known.png");
  std::string error;
  ASSERT_TRUE(app.SaveScreenshot(file, &error)) << error;
  auto png = engine::Raster::Load(file);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 1280);
  EXPECT_EQ(png->height(), 720);
  // The sprite covers x 790..890, y 230..290 (centre (840, 260)).
  EXPECT_TRUE(Near(png->PixelAt(840, 260), 0xFFE02020));
  // This point and the next lie 5 pixels inside opposite corners of the sprite, so a shifted or
  // shrunken picture fails even where the centre still matches.
  EXPECT_TRUE(Near(png->PixelAt(795, 235), 0xFFE02020));
  EXPECT_TRUE(Near(png->PixelAt(885, 285), 0xFFE02020));
  // Each channel is the colour times 255, rounded: 25.5 to 0x1A, 51 to 0x33 and 76.5 to 0x4D.
  uint32_t background = 0xFF1A334D;  // (0.1, 0.2, 0.3)
  // 10 pixels left of the sprite's edge at 790; the next check is 10 pixels below its edge at 290.
  // Together they bound the sprite from outside.
  EXPECT_TRUE(Near(png->PixelAt(780, 260), background));
  EXPECT_TRUE(Near(png->PixelAt(840, 300), background));
  EXPECT_TRUE(Near(png->PixelAt(10, 10), background));
}

TEST(ApplicationTest, ScreenshotWithTheNullBackendDrawsTheSceneAsItStands) {
  engine::ApplicationOptions o;
  o.headless = true;
  engine::Application app(o);
  BuildKnownScene();
  app.Run(1);
  // The Null backend drew nothing during Run, so the picture has to be made from the scene at the
  // moment of this call.
  auto px = app.CaptureFrame();
  ASSERT_TRUE(px);
  EXPECT_TRUE(Near(px->PixelAt(840, 260), 0xFFE02020));
  std::string error;
  // Directories cannot be created under /proc, so the save fails whatever rights the test runs
  // with. The error has to name the path.
  EXPECT_FALSE(app.SaveScreenshot("/proc/no-such-dir/x.png", &error));
  EXPECT_NE(error.find("/proc/no-such-dir/x.png"), std::string::npos) << error;
}

TEST(ApplicationTest, WithoutADisplayAWindowRunFallsBackToOffscreen) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards old
  // serves only to tell whether the variable was set at all.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  {
    // Capturing starts before the constructor because that is where the backend is chosen and the
    // message printed.
    testing::internal::CaptureStderr();
    engine::Application app;  // a window was asked for
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.backend(), engine::DrawBackend::Offscreen);
    EXPECT_TRUE(app.headless());
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    // One newline means one line of notice: falling back must not flood stderr.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    BuildKnownScene();
    EXPECT_EQ(app.Run(3), 3);
    EXPECT_TRUE(Near(app.CaptureFrame()->PixelAt(840, 260), 0xFFE02020));
  }
  // Runs after the inner block has closed, so the Application is already gone when the driver
  // setting changes back.
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

TEST(ApplicationTest, AWindowLetterboxesAndItsFrameReadsBackAt1280x720) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);  // SDL's own display-less video driver
  {
    [[maybe_unused]] LeakCheckPause pause;
    engine::ApplicationOptions o;
    o.windowWidth = 1280;
    o.windowHeight = 1024;  // 4:5 taller than 16:9: bars above and below
    o.vsync = false;
    engine::Application app(o);
    if (app.backend() != engine::DrawBackend::Window) GTEST_SKIP() << "SDL's offscreen video driver is not available";
    BuildKnownScene();
    app.Run(2);
    auto* window = dynamic_cast<engine::WindowBackend*>(engine::RenderWorld::Current().backend());
    ASSERT_NE(window, nullptr);
    // The width limits the scale to 1280 / 1280 = 1, so the view is 720 high and the remaining
    // 1024 - 720 = 304 pixels are split into two bars of 152.
    EXPECT_FLOAT_EQ(window->letterbox().offsetY, 152);
    auto shot = app.CaptureFrame();
    ASSERT_TRUE(shot);
    // The bars are not part of the captured frame, so the same reference coordinates apply as in
    // the tests without a window.
    EXPECT_EQ(shot->width(), 1280);
    EXPECT_TRUE(Near(shot->PixelAt(840, 260), 0xFFE02020));
    // A press at window pixel (840, 260 + 152) is reference pixel (840, 260).
    engine::Vec2 r = window->WindowToReference({840, 412});
    EXPECT_NEAR(r.x, 840, 1e-3);
    EXPECT_NEAR(r.y, 260, 1e-3);
    // Closing the window asks the game (the callback saves, then quits).
    int asked = 0;
    app.SetQuitCallback([&] {
      ++asked;
      app.Quit();
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit event is handled in the first frame, which still counts; the other 99 do not run.
    EXPECT_EQ(app.Run(100), 1);
    EXPECT_EQ(asked, 1);
    // A press in the window reaches the input system through the letterbox.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 840;
    down.button.y = 412;
    SDL_PushEvent(&down);
    // Runs although the callback above called Quit, because a new Run clears the earlier request.
    // No release is pushed afterwards, so the button is still held when it is checked.
    app.Run(1);
    EXPECT_TRUE(engine::InputSystem::Get().ButtonHeld(0));
    EXPECT_NEAR(engine::InputSystem::Get().pointerPosition().x, 840, 1);
    EXPECT_NEAR(engine::InputSystem::Get().pointerPosition().y, 260, 1);
    // F11 toggles fullscreen, and back.
    for (bool expected : {true, false}) {
      SDL_Event f11{};
      f11.type = SDL_KEYDOWN;
      f11.key.keysym.sym = SDLK_F11;
      SDL_PushEvent(&f11);
      // One frame for each key press, so that the first toggle is seen before the second undoes
      // it.
      app.Run(1);
      EXPECT_EQ(window->fullscreen(), expected);
    }
  }
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

TEST(ApplicationTest, LosingTheFocusOrBeingMinimisedPausesOnceAndGettingBothBackResumes) {
  testsupport::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  {
    [[maybe_unused]] LeakCheckPause pause;
    engine::ApplicationOptions o;
    o.vsync = false;
    engine::Application app(o);
    if (app.backend() != engine::DrawBackend::Window) GTEST_SKIP() << "SDL's offscreen video driver is not available";
    app.Run(1);
    // Has to come after the first frame and before the listener's checks: a leftover focus event
    // from opening the window would change the pause state the steps start from.
    SDL_FlushEvent(SDL_WINDOWEVENT);  // the window's own opening events
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>();
    struct Step {
      Uint8 event;
      // The whole history up to this step, not just what the step adds, so a repeated call shows
      // up as well as a missing one.
      std::vector<std::string> heard;
    };
    // The order matters because focus and minimised state carry over from step to step. The game
    // runs only while it has the focus and is not minimised: after the first loss, restoring the
    // window is not enough, and the resume waits for the focus. The last two steps show that
    // minimising alone also pauses.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {"pause"}},
        {SDL_WINDOWEVENT_MINIMIZED, {"pause"}},  // already in the background
        {SDL_WINDOWEVENT_RESTORED, {"pause"}},   // still without the focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, {"pause", "resume"}},
        {SDL_WINDOWEVENT_MINIMIZED, {"pause", "resume", "pause"}},
        {SDL_WINDOWEVENT_RESTORED, {"pause", "resume", "pause", "resume"}},
    };
    for (const Step& step : steps) {
      PushWindowEvent(step.event);
      app.Run(1);
      EXPECT_EQ(listener->heard, step.heard) << "after window event " << int(step.event);
    }
  }
}

// SDL's software renderer in a window: pictures are filled straight into the
// window's surface, through the letterbox (here scaled by 1.5 and with bars
// above and below).
TEST(ApplicationTest, ASoftwareWindowDrawsPicturesThroughTheLetterbox) {
  // Both variables are set before the Application is built, since SDL reads them when it starts
  // video and creates the renderer.
  testsupport::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  testsupport::ScopedEnv renderer("SDL_RENDER_DRIVER", "software");
  {
    [[maybe_unused]] LeakCheckPause pause;
    engine::ApplicationOptions o;
    o.windowWidth = 1920;
    o.windowHeight = 1280;  // the view 1920 x 1080, 100 pixels of bar above and below
    o.vsync = false;
    engine::Application app(o);
    if (app.backend() != engine::DrawBackend::Window) GTEST_SKIP() << "SDL's offscreen video driver is not available";
    auto* window = dynamic_cast<engine::WindowBackend*>(engine::RenderWorld::Current().backend());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->software());
    BuildKnownScene();
    app.Run(1);
    // The smaller of 1920 / 1280 = 1.5 and 1280 / 720 = 1.78 is taken, so the view fits the width.
    // Reference pixel (840, 260) then lies at window pixel (1260, 390 + 100).
    EXPECT_FLOAT_EQ(window->letterbox().scale, 1.5f);
    auto shot = window->ReadPixels();  // the view's pixels, scaled back to 1280 x 720
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->PixelAt(840, 260), 0xFFE02020));
    EXPECT_TRUE(Near(shot->PixelAt(795, 235), 0xFFE02020));
    EXPECT_TRUE(Near(shot->PixelAt(780, 260), 0xFF1A334D));
    EXPECT_TRUE(Near(shot->PixelAt(840, 300), 0xFF1A334D));
  }
}

class AppCommandsTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    auto* canvasGo = engine::GameObject::Create("Canvas");
    canvasGo->AddComponent<engine::RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
    canvasGo->AddComponent<engine::GraphicRaycaster>();
    auto* layout = engine::GameObject::Create("Layout0", canvasGo->transform());
    layout->AddComponent<engine::RectTransform>()->StretchToParent();
    // The panel is created before the second PlayBtn, which puts its own button first in tree
    // order; the click-by-name tests depend on this.
    panel = engine::GameObject::Create("TY_StartPanel", layout->transform());
    panel->AddComponent<engine::RectTransform>()->StretchToParent();
    // The two buttons are 160 x 80 and far apart, so a click on one cannot land on the other.
    play = MakeButton("PlayBtn", panel, {300, -200});
    other = MakeButton("PlayBtn", layout, {-300, 200});  // the same name later in tree order
  }
  engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vec2 at) {
    auto* go = engine::GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {160, 80};
    rt->anchoredPosition = at;
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    // Each click records which button got it, so tests can check the target, the order and that
    // there was just one click.
    b->onClick.AddListener([this, b] { clicked.push_back(b); });
    return b;
  }
  engine::GameObject* panel = nullptr;
  engine::Button *play = nullptr, *other = nullptr;
  // Grows over all scripts of one test and is not cleared between them, which is why the expected
  // sizes count up.
  std::vector<engine::Button*> clicked;
};

TEST_F(AppCommandsTest, ClickByPathAndByName) {
  RunScript("click Canvas/Layout0/TY_StartPanel/PlayBtn\n");
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], play);
  RunScript("click PlayBtn\n");  // the first active one in tree order: under the panel
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[1], play);
  // Deactivating the parent is enough: the button under it no longer counts as active, and the
  // search by name goes on to the next match.
  panel->SetActive(false);
  RunScript("click PlayBtn\n");  // now the other one
  ASSERT_EQ(clicked.size(), 3u);
  EXPECT_EQ(clicked[2], other);
}

TEST_F(AppCommandsTest, ClickByTheEndOfAPath) {
  // Two items holding a button of the same name, as a store's shelves do.
  auto* shelf = engine::GameObject::Create("Shelf", panel->transform());
  shelf->AddComponent<engine::RectTransform>()->StretchToParent();
  engine::Button* buttons[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* item = engine::GameObject::Create("Ball_" + std::to_string(i + 2), shelf->transform());
    // Puts the items at x = -200 and x = 200, so their 160-wide buttons do not overlap.
    item->AddComponent<engine::RectTransform>()->anchoredPosition = {-200.0f + 400.0f * i, 0};
    buttons[i] = MakeButton("Btn", item, {0, 0});
  }
  RunScript("click Ball_3/Btn\n");
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], buttons[1]);
  RunScript("click Shelf/Ball_2/Btn\n");  // not a path from a root, but the end of one
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[1], buttons[0]);
  // The end matches whole names only, and an inactive match is named as such.
  for (const char* line : {"click all_3/Btn", "click Ball_9/Btn"}) {
    // "all_3/Btn" is the tail of "Ball_3/Btn" as text but not as names, and Ball_9 does not exist.
    // The scripts are started on the runner directly because a failure is expected and its error
    // is then read.
    auto& runner = engine::InputSystem::Get().scripts();
    runner.Start(engine::Script::Parse(std::string(line) + "\n", "test.script"));
    RunFrames(3);
    EXPECT_TRUE(runner.failed()) << line;
    EXPECT_NE(runner.error().find("no UI element at"), std::string::npos) << runner.error();
  }
  buttons[1]->gameObject()->SetActive(false);
  auto& runner = engine::InputSystem::Get().scripts();
  runner.Start(engine::Script::Parse("click Ball_3/Btn\n", "test.script"));
  RunFrames(3);
  EXPECT_NE(runner.error().find("not active"), std::string::npos) << runner.error();
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(AppCommandsTest, ClickOnAMissingOrInactiveElementFailsNamingIt) {
  struct Case {
    std::function<void()> prepare;
    std::string line, mentions;
  };
  // The cases share one scene and their changes add up. The panel is still inactive in the last
  // case, so switching off the other button leaves no active PlayBtn; otherwise the click would
  // simply find the remaining one.
  const Case cases[] = {
      {[] {}, "click Canvas/Layout0/NoSuchPanel/PlayBtn", "Canvas/Layout0/NoSuchPanel/PlayBtn"},
      {[] {}, "click StoreBtn", "StoreBtn"},
      {[this] { panel->SetActive(false); }, "click Canvas/Layout0/TY_StartPanel/PlayBtn", "not active"},
      {[this] { other->gameObject()->SetActive(false); }, "click PlayBtn", "not active"},
  };
  for (const Case& c : cases) {
    c.prepare();
    auto script = engine::Script::Parse(c.line + "\n", "test.script");
    auto& runner = engine::InputSystem::Get().scripts();
    runner.Start(std::move(script));
    RunFrames(3);
    EXPECT_TRUE(runner.failed()) << c.line;
    EXPECT_NE(runner.error().find(c.mentions), std::string::npos) << runner.error();
    // The error also carries the name given to Parse and the number of the script line.
    EXPECT_NE(runner.error().find("test.script:1"), std::string::npos) << runner.error();
  }
  EXPECT_TRUE(clicked.empty());
}

TEST_F(AppCommandsTest, ScreenshotCommandWritesThePicture) {
  BuildKnownScene();
  std::string file = TempFile("scripted.png");
  // Removes a picture left under this name, so the load below can only succeed if the script wrote
  // one.
  fs::remove(file);
  RunScript("wait 2\nscreenshot " + file + "\n");
  auto png = engine::Raster::Load(file);
  ASSERT_TRUE(png);
  EXPECT_TRUE(Near(png->PixelAt(840, 260), 0xFFE02020));
  // A missing argument is rejected while parsing, before a frame runs.
  EXPECT_THROW(engine::Script::Parse("screenshot\n", "s"), engine::ScriptError);
  EXPECT_THROW(engine::Script::Parse("click\n", "s"), engine::ScriptError);
}

TEST_F(AppCommandsTest, PauseAndResumeReachEveryBehaviourOneFrameEach) {
  auto* listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>();
  int frames = RunScript("pause\nwait 3\nresume\nresume\n");
  // The second resume is heard too: script commands are passed on as given, unlike window events,
  // which are reported only when the state changes.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"pause", "resume", "resume"}));
  // One frame each for pause and the two resumes, plus the 3 waited.
  EXPECT_EQ(frames, 6);
  EXPECT_THROW(engine::Script::Parse("pause now\n", "s"), engine::ScriptError);
}

}  // namespace
