// The banner and medium-rectangle views: the ads follow the screen that
// carries them, and nothing reaches an ad layer that does not exist yet.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/MRECView.h"
#include "tests/sdk/ads_test_support.h"

using services::AdFormat;
using services::EventParam;
using Velmaro::Ad::BannerView;
using Velmaro::Ad::MRECView;

namespace ads_test {
namespace {

class AdViewsTest : public AdsTest {
 protected:
  // The object is switched off before the view is added, so adding the view does not show an ad
  // yet. The test decides with SetActive when the screen comes and goes.
  template <class View>
  engine::GameObject* Screen() {
    engine::GameObject* go = engine::GameObject::Create("Screen");
    go->SetActive(false);
    go->AddComponent<View>();
    return go;
  }
  // Usable only after StartAds, since network and ad are null until then. The result of FindView
  // is dereferenced unchecked, so the view has to exist as well.
  const services::SimulatedAdNetwork::View& Banner() const { return *network->FindView(AdFormat::Banner, ad->bannerAdUnitId); }
  const services::SimulatedAdNetwork::View& MRec() const { return *network->FindView(AdFormat::MRec, ad->mrecAdUnitId); }
};

TEST_F(AdViewsTest, ABannerScreenShowsAndHidesTheBannerWithItsLabels) {
  StartAds();
  engine::GameObject* screen = Screen<BannerView>();
  // StartAds leaves the banner visible; hiding it first means that the visibility checked below
  // comes from the screen.
  ad->HideBannerAd("x", "y");
  // Called only to move the mark past the events of start-up and of the hide above.
  NewEvents();
  screen->SetActive(true);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"C_Play", "C_Ad_Banner_Load_Succed"}));
  EXPECT_TRUE(Banner().visible);
  EXPECT_EQ(ad->bannerAdScenes, "Game");
  EXPECT_EQ(ad->bannerAdPosition, "Bottom");
  screen->SetActive(false);
  EXPECT_FALSE(Banner().visible);
  EXPECT_EQ(local.analytics->Events().back().name, "C_Ad_Banner_DidHide");
  EXPECT_EQ(local.analytics->Events().back().params,
            (std::vector<EventParam>{{"ad_scenes", std::string("Game")}, {"ad_position", std::string("Bottom")}}));
}

TEST_F(AdViewsTest, BeforeTheAdLayerExistsTheViewsOnlyReport) {
  StartReady();
  engine::GameObject* banner = Screen<BannerView>();
  engine::GameObject* mrec = Screen<MRECView>();
  banner->SetActive(true);
  mrec->SetActive(true);
  mrec->SetActive(false);
  banner->SetActive(false);
  // The single C_Play comes from the banner view, as in the test above; the medium rectangle adds
  // none, and hiding either view reports nothing.
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"C_Play"}));
  EXPECT_EQ(Velmaro::Ad::CAd::instance()->ad, nullptr);
}

TEST_F(AdViewsTest, AMediumRectangleScreenTakesTheBannersPlaceWhileItIsUp) {
  StartAds();
  engine::GameObject* screen = Screen<MRECView>();
  ASSERT_TRUE(Banner().visible);
  screen->SetActive(true);
  EXPECT_FALSE(Banner().visible);
  EXPECT_TRUE(MRec().visible);
  EXPECT_TRUE(MRec().autoRefresh);
  // Noted while the ad is on screen, to compare with the creative after the hide. Quick gives
  // loads no latency, so the two frames below are enough for the reload.
  int shown = MRec().creative;
  screen->SetActive(false);
  EXPECT_FALSE(MRec().visible);
  EXPECT_TRUE(Banner().visible);
  EXPECT_EQ(ad->bannerAdScenes, "defult");
  RunFrames(2);
  EXPECT_NE(MRec().creative, shown) << "the hidden medium rectangle is reloaded";
}

}  // namespace
}  // namespace ads_test
