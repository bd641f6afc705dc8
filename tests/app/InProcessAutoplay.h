// Plays an autoplay range inside the test process, as `glassfall --autoplay`
// does: a fresh in-memory store, fixed random draws and empty page and pool
// registries, the game scene, then the range. install runs before the scene
// loads (services to install); inspect runs after the range, while the engine
// still stands.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"

namespace testsupport {

struct AutoplayOutcome {
  bool played = false;  // what RunAutoplay answered
  std::string lines;    // what it printed
};

inline AutoplayOutcome AutoplayInProcess(engine::ApplicationOptions options, const AutoplayRange& range,
                                     const std::function<void(engine::Application&)>& install = {},
                                     const std::function<void()>& inspect = {}) {
  engine::Prefs::UseMemory();
  engine::Random::Seed(1);
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  options.headless = true;
  options.fixedFrames = true;
  std::ostringstream lines;
  AutoplayOutcome outcome;
  {
    engine::Application app(options);
    if (install) install(app);
    engine::SceneManager::LoadSceneNow("Game");
    app.Step();
    outcome.played = RunAutoplay(app, range, lines);
    if (inspect) inspect();
  }
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  outcome.lines = lines.str();
  return outcome;
}

}  // namespace testsupport
