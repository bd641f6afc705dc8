/*
 * Turns the game's command-line options into one run and an exit status. The options are first
 * bound to a parser; a single function then checks them, opens the store, builds the application,
 * installs the services and loads the scene, in an order later steps depend on. After that either
 * autoplay drives the frames, or a stop condition does, watching the frame count, the input script
 * and the result page seen on the session log. Failures travel as exceptions to the outermost
 * call, which prints them and answers with status 2.
 */
#include "app/GameRun.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/Autoplay.h"
#include "engine/app/Application.h"
#include "engine/app/FrameStats.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/WorkCounters.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Serialization.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RasterCache.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "framework/core/SessionLog.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/home/TY_StartPanel.h"
#include "sdk/bootstrap/LocalServices.h"
#include "services/locale/DeviceLocale.h"

namespace {

constexpr int kMaxGameFrames = 10 * 60 * 60;  // ten minutes of game time

// Thrown for a bad option or a failed script. The text is shown to the player as it stands, so it
// names the option and what was expected.
struct Problem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes shown numbers, both counted from 1: "3:12" gives world 3, level 12, while "3:0" parses but
// fails the range check. The outputs are written before that check, so they mean something only
// when the result is true.
bool ParseLevel(const std::string& text, int& world, int& level) {
  std::vector<int> n;
  if (!ParseWholeNumbers(text, ":", n)) return false;
  world = n[0];
  level = n[1];
  return world >= 1 && world <= Game_Info::kWorlds && level >= 1 && level <= Game_Info::kMaxLevel;
}

// Exit status of a run whose saves the store refused (a full disk, a store
// that takes no writes): the game played on, and the player must know.
constexpr int kSaveFailedStatus = 3;

// What ends a run, and what the run saw on the session log.
struct RunWatch {
  // Once set it stays set, so the stop condition in Run sees it even when the page was logged in
  // the middle of a frame.
  bool resultPageShown = false;
  bool verbose = false;
  void Line(const std::string& line) {
    if (verbose) {
      std::fputs(line.c_str(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
    // The whole line must match; a change to how these pages are logged would keep a plain --level
    // run from ending at its result page.
    if (line == "page TY_WinPanel" || line == "page TY_FailPanel") resultPageShown = true;
  }
};

// An explicit folder wins, even for autoplay. Otherwise autoplay gets a temporary one, so its wins
// and coins stay out of the player's own progress.
std::string DataFolder(const GameOptions& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  if (!o.autoplay.empty()) return engine::DataDir::MakeTemporary();
  return engine::DataDir::Default();
}

// `--stats`: where the run's time went, on stderr, one "stats NAME VALUE" a line.
void PrintStats(const engine::Application& app, double runSeconds) {
  const engine::FrameStats& f = app.frameStats();
  // When scripted frames were recorded, the mean and the percentile describe only those; the frame
  // count printed below still covers the whole run.
  const engine::FrameTimeHistogram& frames = f.scripted.count() ? f.scripted : f.all;
  const engine::WorkCounters& w = engine::WorkCounters::Get();
  double lookupNs = engine::MeasureComponentLookupNs();
  // Layout time already contains the lookups made during layout, so only the others are added, at
  // their measured cost. With 1,000,000 lookups, 400,000 of them in layout, at 20 ns each, 0.012 s
  // is added; with 0.5 s of layout in a 2 s run the share is 0.512 / 2 = 0.2560.
  double lookupsOutsideLayout = static_cast<double>(w.componentLookups - w.layoutLookups);
  double layoutAndLookups = w.layoutSeconds + lookupsOutsideLayout * lookupNs * 1e-9;
  std::fprintf(stderr, "stats renderer %s\n", app.renderDriver());
  std::fprintf(stderr, "stats frames %zu\n", f.all.count());
  std::fprintf(stderr, "stats frame-mean-ms %.3f\n", frames.MeanMs());
  std::fprintf(stderr, "stats frame-p95-ms %.3f\n", frames.PercentileMs(0.95));
  std::fprintf(stderr, "stats run-ms %.1f\n", runSeconds * 1000);
  std::fprintf(stderr, "stats layout-ms %.1f\n", w.layoutSeconds * 1000);
  std::fprintf(stderr, "stats lookups %llu\n", static_cast<unsigned long long>(w.componentLookups));
  std::fprintf(stderr, "stats lookup-ns %.2f\n", lookupNs);
  std::fprintf(stderr, "stats layout-share %.4f\n", runSeconds > 0 ? layoutAndLookups / runSeconds : 0);
}

// The player's pick of a level: the home page goes, the level starts.
void StartLevel(int world, int level) {
  // The session manager counts worlds from 0 but levels from 1, so a pick of 3:12 starts as world
  // 2, level 12.
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  Game_Mgr::Instance()->StartGame(world - 1, level);
}

// The option values are checked before the data folder is chosen and opened, so a mistyped --level
// or --ads ends the run without touching the store.
int Run(const GameOptions& o) {
  auto runStart = std::chrono::steady_clock::now();
  // Level 0 stands for "no level asked for" in the rest of the function; ParseLevel refuses 0, so
  // the two cannot be confused.
  int world = 0, level = 0;
  if (!o.level.empty() && !ParseLevel(o.level, world, level))
    throw Problem("--level: expected W:L with W from 1 to 5 and L from 1 to " + std::to_string(Game_Info::kMaxLevel) +
                  ", got \"" + o.level + "\"");
  std::optional<AutoplayRange> autoplay;
  if (!o.autoplay.empty()) {
    autoplay = ParseAutoplayRange(o.autoplay);
    if (!autoplay)
      throw Problem("--autoplay: expected W:FROM-TO with W from 1 to 5 and 1 <= FROM <= TO <= " +
                    std::to_string(Game_Info::kMaxLevel) + ", got \"" + o.autoplay + "\"");
  }
  if (o.dataDirGiven && o.dataDir.empty())
    throw Problem("--data-dir: an empty folder name (the player's own data folder is the default without the option)");
  // Must come before the ad settings are loaded, since those are read from the content folder.
  if (!o.content.empty()) engine::Resources::SetRoot(o.content);
  services::SimulatedAdSettings adSettings = services::SimulatedAdSettings::Load();
  try {
    // Overrides go on top of the loaded settings, so a key left out of --ads keeps its value from
    // the content.
    adSettings.ApplyOverrides(o.ads);
  } catch (const std::invalid_argument& e) {
    throw Problem(std::string("--ads: ") + e.what());
  }
  std::optional<engine::Script> script;
  if (!o.script.empty()) script = engine::Script::Load(o.script);  // checked before anything runs
  std::string urlBase, urlPath;
  // Absent and empty are different values here, and both skip the address check. The two parts are
  // wanted only for that check; the services receive the option whole.
  if (o.remoteConfig && !o.remoteConfig->empty() && !services::SplitConfigUrl(*o.remoteConfig, urlBase, urlPath))
    throw Problem("--remote-config: expected an http:// or https:// address, got \"" + *o.remoteConfig + "\"");
  Velmaro::LocalServicesOptions serviceOptions;
  serviceOptions.remoteConfigUrl = o.remoteConfig;
  if (!o.pushMessage.empty()) serviceOptions.pushMessages = services::LoadPushMessages(o.pushMessage);

  // An explicit seed wins, 0 included, because seedGiven is tested and not the value. Without one
  // a headless run uses 1 and repeats its draws, while a window takes the current second.
  engine::Random::Seed(o.seedGiven ? o.seed : (o.headless ? 1 : static_cast<uint64_t>(
                                                                     engine::Clock::UnixSeconds(engine::Clock::Now()))));
  if (!o.region.empty()) services::DeviceLocale::SetRegionOverride(o.region);
  std::string data = DataFolder(o);
  engine::Prefs::OpenFile(engine::DataDir::PrefsFile(data));
  // Backdrops and pages rasterised by an earlier run are read back, not rasterised again.
  engine::RasterCache::SetFolder((std::filesystem::path(engine::DataDir::CacheFolder()) / "rasters").string());

  engine::ApplicationOptions ao;
  ao.headless = o.headless;
  ao.screenshots = !o.screenshot.empty() || (script && ScriptTakesScreenshots(*script));
  ao.fixedFrames = autoplay || script;  // a scripted run plays in a window as it does headless
  engine::Application app(ao);
  if (!app.headless()) engine::AudioSystem::Choose(engine::AudioBackendKind::Mixer);
  // The progress record is written only by the session's own saves (a win, a
  // skip, a purchase, a choice): a run that changed nothing stores nothing.
  app.SetQuitCallback([&app] {
    engine::Prefs::Save();
    app.Quit();
  });

  RunWatch watch;
  watch.verbose = o.verbose;
  // Set before the scene loads, so the lines logged during its start reach the watch too.
  SessionLog::SetSink([&watch](const std::string& line) { watch.Line(line); });
  // The sounds a run plays, to check a headless run by its log: on stderr, so the
  // session lines on stdout keep their exact form.
  if (o.verbose)
    engine::AudioSystem::SetPlayListener([](const engine::PlayedClip& p) {
      std::fprintf(stderr, "sound %s frame=%d object=%s\n", p.clip.c_str(), p.frame, p.object.c_str());
    });
  serviceOptions.dataDir = data;
  serviceOptions.ads = adSettings;
  // A window's player closes the ads; headless, they close by themselves.
  serviceOptions.ads.interactive = !app.headless();
  // The scene's SDK object starts whatever is installed at that time, so this has to precede the
  // load.
  Velmaro::InstallLocalServices(serviceOptions);
  // The scene's VelmaroSDK object starts the services and creates the ad layer.
  engine::SceneManager::LoadSceneNow("Game");
  app.Step();  // the scene starts: the session manager shows the home page
  if (o.stats) std::fputs("stats first-frame\n", stderr);

  int status = 0;
  // Autoplay starts its own levels and scripts; the level, frame and script conditions of the
  // other branch play no part in it.
  if (autoplay) {
    status = RunAutoplay(app, *autoplay, std::cout) ? 0 : 1;
  } else {
    // Waits for the first step above, because it hides the home page that the step brings up.
    if (level) StartLevel(world, level);
    if (script) engine::InputSystem::Get().scripts().Start(std::move(*script));
    bool scripted = !o.script.empty();
    // A given frame count stops the run first. A script stops it when it finishes or fails. The
    // result page counts only for a plain --level run, so a script or --frames can go on past it.
    auto done = [&] {
      if (o.frames >= 0 && app.framesRun() >= o.frames) return true;
      auto& runner = engine::InputSystem::Get().scripts();
      if (scripted && (runner.finished() || runner.failed())) return true;
      return level && o.frames < 0 && !scripted && watch.resultPageShown;
    };
    // With none of the three conditions, done stays false for good: a window then runs until the
    // player quits, and a headless run, which nobody could quit, takes the single step below.
    bool endless = o.frames < 0 && !scripted && !level;
    if (endless && app.headless()) {
      app.Step();  // a headless run with nothing to wait for: the first frames, drawn
    } else {
      // The ten-minute cap, 36000 frames, is for level and script runs, which might never reach
      // their end. With --frames the count itself is the limit, however large.
      app.RunUntil(done, endless ? -1 : (o.frames >= 0 ? -1 : kMaxGameFrames));
    }
    auto& runner = engine::InputSystem::Get().scripts();
    // Thrown as a Problem, so a failed script ends with status 2 and its own error text.
    if (runner.failed()) throw Problem(runner.error());
  }
  if (!o.screenshot.empty()) {
    std::string error;
    if (!app.SaveScreenshot(o.screenshot, &error)) throw Problem("--screenshot: " + error);
  }
  // Saves before the failure check below, so that a refusal of this last write is reported as
  // well.
  engine::Prefs::Save();
  SessionLog::SetSink(nullptr);
  // The clock started at the top of the function, so the run time includes loading and not just
  // the frames.
  if (o.stats) PrintStats(app, std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count());
  // Takes precedence over the autoplay result: a run that lost a level and also failed to save
  // returns 3, not 1.
  if (const std::string& failure = engine::Prefs::FirstWriteFailure(); !failure.empty()) {
    std::fprintf(stderr, "glassfall: progress of this run may not be saved: %s\n", failure.c_str());
    return kSaveFailedStatus;
  }
  return status;
}

}  // namespace

// The parser keeps references to these members and the callbacks keep this object's address, so
// the object must stay in place until parsing is done.
void GameOptions::AddTo(CLI::App& app) {
  app.add_flag("--headless", headless, "Run without a window: fixed 1/60 s frames, simulated sound");
  // The flag tells an empty folder name from a missing option, which Run treats differently.
  app.add_option("--data-dir", dataDir, "Folder of the preferences store and event files "
                                        "(default: $XDG_DATA_HOME/glassfall; autoplay: a fresh temporary folder)")
      ->each([this](const std::string&) { dataDirGiven = true; });
  app.add_option("--level", level, "Start world W level L (shown numbers, from 1), as a player's pick does")
      ->type_name("W:L");
  // Negative counts are refused, which leaves -1 free to mean "not given"; 0 is a real count.
  app.add_option("--frames", frames, "Run N frames from the start of the scene, then stop")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--script", script, "Play a script of input commands (see docs/scripts.md)")->type_name("FILE");
  app.add_option("--screenshot", screenshot, "Write the last frame as a 1280x720 PNG")->type_name("FILE");
  app.add_option("--autoplay", autoplay,
                 "Play levels FROM to TO of world W with their stored solutions (past the designed levels, "
                 "the drawn ones)")
      ->type_name("W:FROM-TO");
  app.add_option("--region", region, "The device region for the first language choice (e.g. BR, jp)");
  app.add_option("--content", content, "The content folder (default: the game's own)")->type_name("DIR");
  app.add_option("--ads", ads,
                 "The simulated ad network over content/config/ads.json: fill, latency (s), display_error, skip, "
                 "revenue (USD), seed, refresh (s), or FORMAT.key for one format (rewarded, interstitial, "
                 "app_open, banner, mrec)")
      ->type_name("KEY=VALUE,...");
  app.add_flag("--verbose", verbose, "Print session events on stdout, one a line");
  app.add_option("--remote-config", remoteConfig,
                 "Fetch the remote configuration from URL (default: the address in content/config/remote.json; "
                 "none: the fetch fails as without network)")
      ->type_name("URL");
  app.add_option("--push-message", pushMessage, "Deliver the push message(s) of a JSON file once the game listens")
      ->type_name("FILE");
  app.add_flag("--stats", stats, "Print where the run's time went on stderr: frame times, layout, component lookups");
  app.add_option("--seed", seed, "Seed of the game's random draws (default: fixed headless, the clock in a window)")
      ->each([this](const std::string&) { seedGiven = true; });
}

// A normal return passes on the status from Run; 2 is reached only through one of the handlers.
int RunGame(const GameOptions& options) {
  try {
    return Run(options);
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "glassfall: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glassfall: %s\n", e.what());
  }
  return 2;
}
