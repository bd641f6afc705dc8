// A fresh headless game for a benchmark: an empty store, the process-wide
// page and pool registries cleared, an application (drawing offscreen when
// asked) with the game scene loaded. The registries are cleared again once
// the application is gone, so the next run starts as clean.
#pragma once

#include "engine/app/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "localisation/LanguageTool.h"

namespace bench {

// Clears the registries when made and when gone.
struct CleanGameRegistries {
  CleanGameRegistries() {
    engine::Prefs::UseMemory();
    Velmaro::ToolUtil::LanguageTool::IsLanguageToolBool = false;
    Reset();
  }
  ~CleanGameRegistries() { Reset(); }
  static void Reset() {
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }
};

class FreshGame : CleanGameRegistries {
 public:
  explicit FreshGame(bool offscreen) : app(Options(offscreen)) { engine::SceneManager::LoadSceneNow("Game"); }
  engine::Application app;

 private:
  static engine::ApplicationOptions Options(bool offscreen) {
    engine::ApplicationOptions options;
    options.headless = true;
    options.screenshots = offscreen;
    return options;
  }
};

}  // namespace bench
