// An autoplay in a window meets the ads a player meets: there the full-screen
// ads wait for the player's close, and the autoplay closes them as a player
// does once their close control can be used, so the levels behind them are
// still played (and won) by their stored solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "sdk/analytics/CDataEvenName.h"
#include "sdk/bootstrap/LocalServices.h"

namespace autoplay_ads_test {

TEST(AutoplayAdsTest, InAWindowTheAutoplayClosesTheInterstitialsAndPlaysOn) {
  engine::Prefs::UseMemory();
  engine::Random::Seed(1);
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  engine::ApplicationOptions options;
  options.headless = true;
  options.fixedFrames = true;
  std::string lines;
  size_t interstitials = 0;
  {
    engine::Application app(options);
    Velmaro::LocalServicesOptions services;
    services.ads.interactive = true;  // as in a window: only a press closes an ad
    Velmaro::LocalServices installed = Velmaro::InstallLocalServices(services);
    engine::SceneManager::LoadSceneNow("Game");
    app.Step();
    std::ostringstream out;
    EXPECT_TRUE(RunAutoplay(app, {1, 1, 4}, out));
    lines = out.str();
    const auto& events = installed.analytics.analytics->Events();
    interstitials = static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const auto& e) {
      return e.name == Velmaro::Analytics::CDataEvenName::C_Ad_Interstitial_WillDidShow;
    }));
  }
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  EXPECT_GE(interstitials, 1u) << "no interstitial came up between the levels";
  EXPECT_NE(lines.find("4 won, 0 lost"), std::string::npos) << lines;
}

}  // namespace autoplay_ads_test
