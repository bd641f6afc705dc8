// An autoplay in a window meets the ads a player meets: there the full-screen
// ads wait for the player's close, and the autoplay closes them as a player
// does once their close control can be used, so the levels behind them are
// still played (and won) by their stored solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sdk/analytics/CDataEvenName.h"
#include "sdk/bootstrap/LocalServices.h"
#include "tests/app/InProcessAutoplay.h"

namespace autoplay_ads_test {

TEST(AutoplayAdsTest, InAWindowTheAutoplayClosesTheInterstitialsAndPlaysOn) {
  Velmaro::LocalServices installed;
  size_t interstitials = 0;
  const testsupport::AutoplayOutcome outcome = testsupport::AutoplayInProcess(
      {}, {1, 1, 4},
      [&](engine::Application&) {
        Velmaro::LocalServicesOptions services;
        services.ads.interactive = true;  // as in a window: only a press closes an ad
        installed = Velmaro::InstallLocalServices(services);
      },
      [&] {
        const auto& events = installed.analytics.analytics->Events();
        interstitials = static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const auto& e) {
          return e.name == Velmaro::Analytics::CDataEvenName::C_Ad_Interstitial_WillDidShow;
        }));
      });
  EXPECT_TRUE(outcome.played);
  EXPECT_GE(interstitials, 1u) << "no interstitial came up between the levels";
  EXPECT_NE(outcome.lines.find("4 won, 0 lost"), std::string::npos) << outcome.lines;
}

}  // namespace autoplay_ads_test
