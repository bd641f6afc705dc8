// The simulated network's ads over the real pages, drawn offscreen: the
// banner and the medium rectangle sit over the home page and a level without
// touching the rest, a full-screen ad covers everything and takes every
// press until its close control is used, and the rewarded ad counts down. With GLASSFALL_SCREENSHOT_DIR set,
// each view is also written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Raster.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAd.h"
#include "sdk/ads/CAdMAX.h"
#include "sdk/analytics/LocalAnalyticsServices.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;
using services::AdFormat;

class AdsOverPagesTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.ok());
    engine::RenderWorld::Current().SetBackend(&backend);
    services::SimulatedAdSettings s;
    s.interactive = true;  // as in a window: the player closes the ads
    s.initLatency = 0;
    for (auto& f : s.formats) f.latency = 0.1;
    Velmaro::Analytics::InstallLocalAnalytics("");
    network = std::make_shared<services::SimulatedAdNetwork>(s);
    Velmaro::Ad::UseMediationService(network);
    StartGame();  // the scene's SDK bootstrap creates the ad layer over the network
    ad = static_cast<Velmaro::Ad::CAdMAX*>(Velmaro::Ad::CAd::instance()->ad.get());
  }
  void TearDown() override { engine::RenderWorld::Current().SetBackend(nullptr); }

  // Frames that nobody looks at, not drawn (drawing each costs more than the rest of it).
  void Wait(int frames) {
    engine::RenderWorld::Current().SetBackend(nullptr);
    RunFrames(frames);
    engine::RenderWorld::Current().SetBackend(&backend);
  }
  // The frame after n more frames; written out as name.png when screenshots are asked for.
  std::shared_ptr<engine::Raster> Frame(const std::string& name, int n = 2) {
    Wait(n - 1);
    RunFrames(1);
    auto px = backend.ReadPixels();
    if (const char* dir = std::getenv("GLASSFALL_SCREENSHOT_DIR"); dir && px) {
      std::filesystem::create_directories(dir);
      px->SavePng((std::filesystem::path(dir) / (name + ".png")).string());
    }
    return px;
  }
  static int Changed(const engine::Raster& a, const engine::Raster& b, const engine::ClipRect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += a.PixelAt(x, y) != b.PixelAt(x, y);
    return n;
  }
  static engine::ClipRect BannerRect() {
    return services::SimulatedAdNetwork::ViewRect(AdFormat::Banner, services::AdViewPosition::BottomCenter);
  }
  static engine::ClipRect MRecRect() {
    return services::SimulatedAdNetwork::ViewRect(AdFormat::MRec, services::AdViewPosition::CenterLeft);
  }

  engine::OffscreenBackend backend;
  std::shared_ptr<services::SimulatedAdNetwork> network;
  Velmaro::Ad::CAdMAX* ad = nullptr;
};

TEST_F(AdsOverPagesTest, TheBannerAndTheMediumRectangleSitOverTheHomePageAlone) {
  auto bare = Frame("home_no_ads", 1);
  auto banner = Frame("home_banner", 20);
  ad->ShowMRecAds();
  auto both = Frame("home_banner_mrec", 20);
  ASSERT_TRUE(bare && banner && both);
  const engine::ClipRect b = BannerRect(), m = MRecRect();
  EXPECT_GT(Changed(*bare, *banner, b), static_cast<int>(b.w * b.h) / 2);
  EXPECT_EQ(Changed(*bare, *banner, m), 0);
  EXPECT_GT(Changed(*banner, *both, m), static_cast<int>(m.w * m.h) / 2);
  // Above the banner and right of the box the home page is as it was.
  EXPECT_EQ(Changed(*bare, *both, {m.w, 0, 1280 - m.w, b.y}), 0);
}

TEST_F(AdsOverPagesTest, AnInterstitialCoversALevelAndItsCloseControlCountsDown) {
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  mgr()->StartGame(0, 1);
  Wait(30);
  ad->ShowMRecAds();
  auto level = Frame("level_banner_mrec", 10);
  ad->ShowInterstitialAd("TY_WinPanel", "GoHome", nullptr);
  auto covered = Frame("level_interstitial", 2);
  ASSERT_TRUE(level && covered);
  EXPECT_GT(Changed(*level, *covered, {0, 0, 1280, 720}), 1280 * 720 * 8 / 10);
  auto close = services::SimulatedAdNetwork::CloseRect();
  auto later = Frame("level_interstitial_close", 5 * 60);
  ASSERT_TRUE(later);
  EXPECT_GT(Changed(*covered, *later, close), 20) << "the countdown gives way to the close mark";
  EXPECT_TRUE(network->IsShowingFullscreenAd()) << "with a player the ad waits for its close control";
  ClickAt({close.x + close.w / 2, close.y + close.h / 2});
  auto after = Frame("level_after_interstitial", 2);
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  EXPECT_LT(Changed(*level, *after, {0, 0, 1280, 720}), 1280 * 720 / 10) << "the level is back";
}

TEST_F(AdsOverPagesTest, TheRewardedAdCountsDownToItsReward) {
  Wait(30);
  ad->ShowRewardAd("TY_StorePanel", "AddCoinBtn", nullptr, nullptr, nullptr);
  auto early = Frame("home_rewarded_countdown", 3 * 60);
  auto late = Frame("home_rewarded_countdown_later", 6 * 60);
  ASSERT_TRUE(early && late);
  EXPECT_GT(Changed(*early, *late, {90, 20, 600, 60}), 50) << "the count and the bar move";
  EXPECT_TRUE(network->IsShowingFullscreenAd());
}

TEST_F(AdsOverPagesTest, APressUnderAFullScreenAdNeverReachesThePage) {
  engine::RenderWorld::Current().SetBackend(nullptr);
  RunFrames(30);
  ad->ShowInterstitialAd("TY_StartPanel", "GoHome", nullptr);
  RunFrames(1);
  Click("PlayBtn");
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_StartPanel>()->gameObject()->activeInHierarchy());
  auto* world = KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>();
  EXPECT_FALSE(world && world->gameObject()->activeInHierarchy());
  RunSeconds(5);
  auto close = services::SimulatedAdNetwork::CloseRect();
  ClickAt({close.x + close.w / 2, close.y + close.h / 2});
  ASSERT_FALSE(network->IsShowingFullscreenAd());
  Click("PlayBtn");
  world = KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>();
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->gameObject()->activeInHierarchy()) << "once it is gone the page answers again";
}

}  // namespace
