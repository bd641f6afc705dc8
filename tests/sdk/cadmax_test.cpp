// The mediation adapter over the simulated network: the start-up, the
// pacing rule, the reward and close paths, retries, the app-open rule, the
// user id and the revenue reports.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/core/WaitToDoSomething.h"
#include "tests/sdk/ads_test_support.h"

using services::AdFormat;
using services::EventParam;
using Velmaro::Ad::CAdBase;
using Outcome = services::SimulatedAdNetwork::ShowOutcome;

namespace ads_test {
namespace {

// Tests the adapter's timing in two ways: frames drive the simulated network and the retry waits,
// while AdvanceClock moves the time that the gate is compared with.
class AdapterTest : public AdsTest {
 protected:
  // A trace line that starts and ends as given (the draw in between varies).
  bool TracedLike(const std::string& start, const std::string& end) const {
    // The length check keeps the two parts from overlapping, so one stretch of text cannot serve
    // as both the start and the end of a line. It also keeps the subtraction below from wrapping
    // around.
    for (const auto& t : traces)
      if (t.rfind(start, 0) == 0 && t.size() >= start.size() + end.size() &&
          t.compare(t.size() - end.size(), end.size(), end) == 0)
        return true;
    return false;
  }
  // The game times (s) at which a trace line appeared, over `seconds` of frames.
  std::vector<double> TraceTimes(const std::string& line, double seconds) {
    std::vector<double> times;
    // Sixty frames make a second, so 8.5 s becomes 510 frames; rounding guards against a product
    // that falls just short of a whole number.
    int frames = static_cast<int>(std::round(seconds * 60));
    for (int i = 1; i <= frames; ++i) {
      // Frames are run one at a time and only the lines added by the latest one are searched, so a
      // match can be dated as i / 60 s from the start of this call. Earlier traces are ignored.
      size_t before = traces.size();
      RunFrames(1);
      for (size_t k = before; k < traces.size(); ++k)
        if (traces[k] == line) times.push_back(i / 60.0);
    }
    return times;
  }
};

TEST_F(AdapterTest, StartUpLoadsTheFormatsStartsAttributionAndShowsTheBanner) {
  StartAds();
  EXPECT_TRUE(network->IsInitialized());
  EXPECT_EQ(ad->TAG, "Velmaro CAdMAX");
  EXPECT_TRUE(Traced("Velmaro CAdBase CAdBase")) << "the base's construction traces with the base tag";
  EXPECT_TRUE(Traced("Velmaro CAdMAXInit"));
  EXPECT_TRUE(network->IsAdReady(AdFormat::Rewarded, ad->rewardedAdsAdUnitId));
  EXPECT_TRUE(network->IsAdReady(AdFormat::Interstitial, ad->interstitialAdUnitId));
  EXPECT_TRUE(ad->rewardAdHas);
  EXPECT_TRUE(ad->interstitialAdHas);
  EXPECT_TRUE(network->IsAdReady(AdFormat::AppOpen, ad->AppOpenAdUnitId)) << "the first attempt loads the app-open ad";
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  const auto* banner = network->FindView(AdFormat::Banner, ad->bannerAdUnitId);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->visible) << "each banner load shows it";
  EXPECT_EQ(banner->position, services::AdViewPosition::BottomCenter);
  EXPECT_EQ(banner->extras.at("adaptive_banner"), "false");
  EXPECT_EQ(banner->background, engine::Color(0, 0, 0, 0));
  const auto* mrec = network->FindView(AdFormat::MRec, ad->mrecAdUnitId);
  ASSERT_NE(mrec, nullptr);
  EXPECT_FALSE(mrec->visible);
  EXPECT_FALSE(mrec->autoRefresh);
  EXPECT_EQ(mrec->position, services::AdViewPosition::CenterLeft);
  ASSERT_TRUE(local.attribution->IsStarted());
  EXPECT_EQ(local.attribution->config().environment, services::AttributionEnvironment::Production);
  EXPECT_EQ(local.attribution->config().logLevel, services::AttributionLogLevel::Suppress);
  EXPECT_EQ(local.attribution->config().callbackObjectName, "VelmaroSDK");
  // The attribution answer arrives with a frame, not during the start-up call.
  RunFrames(1);
  EXPECT_TRUE(HasEvent(NewEvents(), "CF_Organic")) << "the attribution callback reports the tracker";
}

TEST_F(AdapterTest, APacedRequestIsRefusedRightAfterStartAndServedAfterTenSeconds) {
  StartAds();
  NewEvents();
  int closed = 0;
  // With a level of 1 the first paced request already satisfies the count rule, so the closed gate
  // is what refuses it.
  ad->AD_Level = 1;
  ad->ShowAdAnyway("TY_StartPanel", "GoHome", [&] { ++closed; });
  EXPECT_EQ(closed, 1) << "a refused request answers at once";
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"C_Ad_showAdAnyway", "C_Ad_Interstitial_Show_CD"}));
  EXPECT_FALSE(ad->isAdTime);
  // The random draw between the two parts changes from run to run, so only the text around it is
  // compared.
  EXPECT_TRUE(TracedLike("Velmaro CAdMAX this.checkAdTimeOut():False rand:",
                         " this.AD_Random:1 this.showAdAnywayNum:1 this.AD_Level:1"));

  AdvanceClock(std::chrono::seconds(10));
  ad->ShowAdAnyway("TY_StartPanel", "GoHome", [&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ad->isAdTime);
  EXPECT_TRUE(Traced("Velmaro CAdMAX timeOut OK,Random OK,Level OK"));
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  // A shown interstitial closes after 5 s; the extra 0.2 s leaves room for the frame that delivers
  // the close.
  RunSeconds(5.2);
  EXPECT_EQ(closed, 2);
  std::vector<std::string> events = NewEvents();
  EXPECT_TRUE(HasEvent(events, "C_Ad_Interstitial_Show_Succed"));
  EXPECT_TRUE(HasEvent(events, "C_Ad_Interstitial_Close"));
}

TEST_F(AdapterTest, TheCountRuleRefusesTheFirstPacedRequestsOfARun) {
  StartAds();
  // Opens the gate beforehand, leaving the count rule as the reason for a refusal.
  AdvanceClock(std::chrono::seconds(11));
  int closed = 0;
  for (int i = 1; i <= 3; ++i) {
    ad->ShowAdAnyway("Game", "Bottom", [&] { ++closed; });
    EXPECT_EQ(ad->showAdAnywayNum, i);
    // Refused requests count too: numbers 1 and 2 are below the level of 3, and number 3 reaches
    // it and is served. Only two callbacks have run at the end, because the third ad is still on
    // screen.
    EXPECT_EQ(network->IsShowingFullscreenAd(), i == 3) << "request " << i << " with AD_Level 3";
  }
  EXPECT_EQ(closed, 2);
}

TEST_F(AdapterTest, WinPanelAndRestartRequestsBypassTheGateAndStillCount) {
  for (const char* position : {"TY_WinPanel", "RestartGame"}) {
    SCOPED_TRACE(position);
    StartAds();
    traces.clear();
    // The clock has not moved since the start and this is request 1 against a default level of 3,
    // so an ordinary paced request would be refused on both grounds.
    ad->ShowAdAnyway("TY_WinPanel", position, nullptr);
    EXPECT_EQ(ad->showAdAnywayNum, 1);
    EXPECT_EQ(ad->showInAdNum, 1);
    EXPECT_TRUE(network->IsShowingFullscreenAd());
    EXPECT_TRUE(Traced("ShowAdAnyway 必现 "));
    // Lets the ad finish before the engine is replaced; the fresh engine then gives the next
    // position a count that starts from zero again.
    RunSeconds(5.2);
    FreshEngine();
  }
}

TEST_F(AdapterTest, TheGateFollowsClosesAndRewardsButNotSkips) {
  StartAds();
  // A level of 0 takes the count rule out of play, so the results below depend on the gate.
  ad->AD_Level = 0;
  ad->AD_Between = 30;
  ad->AD_Between_Rew = 20;
  // Makes one paced request and tells whether it was served. The answer is read before the frames
  // run, since the ad is gone afterwards. The callback must run once either way: at once on a
  // refusal, on closing otherwise.
  auto paced = [&] {
    int closed = 0;
    ad->ShowAdAnyway("Game", "GoHome", [&] { ++closed; });
    bool served = network->IsShowingFullscreenAd();
    RunSeconds(5.2);
    EXPECT_EQ(closed, 1);
    return served;
  };
  AdvanceClock(std::chrono::seconds(10));
  EXPECT_TRUE(paced());
  // Running frames does not move the clock behind the gate, so 29 s after the close the gate of 30
  // s is still one second away.
  AdvanceClock(std::chrono::seconds(29));
  EXPECT_FALSE(paced()) << "AD_Between after a close";
  AdvanceClock(std::chrono::seconds(1));

  int reward = 0;
  ad->ShowRewardAd("Game", "SkipBtn", [&] { ++reward; }, nullptr, nullptr);
  RunSeconds(15.2);
  EXPECT_EQ(reward, 1);
  EXPECT_EQ(StoredGateFromNow(), 20);
  AdvanceClock(std::chrono::seconds(19));
  EXPECT_FALSE(paced()) << "AD_Between_Rew after a reward";
  AdvanceClock(std::chrono::seconds(1));

  // Applies to the next rewarded show only, turning it into a skip.
  network->QueueShowOutcomes(AdFormat::Rewarded, {Outcome::Skipped});
  int skipped = 0;
  ad->ShowRewardAd("Game", "SkipBtn", [&] { ++reward; }, [&] { ++skipped; }, nullptr);
  RunSeconds(15.2);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(reward, 1);
  // The reward put the gate 20 s ahead and the clock has since moved 19 + 1 s, so it stands
  // exactly at now. Neither the refused request nor the skip changed it, and a gate at now is
  // open.
  EXPECT_EQ(StoredGateFromNow(), 0) << "a skip leaves the gate as it was";
  EXPECT_TRUE(paced());
}

TEST_F(AdapterTest, NoRewardedAdRunsTheNoAdCallbackBeforeTheRequestReturns) {
  auto s = Quick();
  // With a fill of 0 no rewarded load succeeds, so the request finds nothing ready.
  s.Of(AdFormat::Rewarded).fill = 0;
  StartAds(s);
  NewEvents();
  int noAd = 0;
  ad->ShowRewardAd("TY_StorePanel", "AddCoinBtn", nullptr, nullptr, [&] { ++noAd; });
  EXPECT_EQ(noAd, 1);
  EXPECT_FALSE(ad->isAdTime);
  // The request is recorded before its failure, and both are there although no frame has run.
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"C_Ad_Rewarded_WillDidShow", "C_Ad_Rewarded_Show_NoAd"}));
}

TEST_F(AdapterTest, ARewardedDisplayFailureRunsTheNoAdCallbackAndReloads) {
  StartAds();
  network->QueueShowOutcomes(AdFormat::Rewarded, {Outcome::DisplayError});
  int noAd = 0;
  ad->ShowRewardAd("Game", "SkipBtn", nullptr, nullptr, [&] { ++noAd; });
  EXPECT_EQ(noAd, 0) << "the failure comes from the network later";
  RunFrames(1);
  EXPECT_EQ(noAd, 1);
  // The reload started by the failure needs frames of its own before the next ad is ready.
  RunFrames(2);
  EXPECT_TRUE(network->IsAdReady(AdFormat::Rewarded, ad->rewardedAdsAdUnitId));
}

TEST_F(AdapterTest, FailedLoadsAreRetriedAfter248SecondsAndASuccessResetsTheWait) {
  StartAds();
  // The outcomes are used up in order: the reload after the first close and two retries fail, the
  // third retry fills, and the last false is kept for the reload after the second ad.
  network->QueueLoadOutcomes(AdFormat::Interstitial, {false, false, false, true, false});
  ad->ShowInterstitialAd("Game", "Bottom", nullptr);
  // Closed after 5 s; the reload fails, and so do the retries 2 and 4 s later; the one 8 s later fills.
  std::vector<double> loads = TraceTimes("Velmaro CAdMAX LoadInterstitial", 25);
  ASSERT_EQ(loads.size(), 4u);
  EXPECT_NEAR(loads[1] - loads[0], 2, 0.1);
  EXPECT_NEAR(loads[2] - loads[1], 4, 0.1);
  EXPECT_NEAR(loads[3] - loads[2], 8, 0.1);
  EXPECT_EQ(ad->interstitialRetryAttempt, 0) << "the fourth load filled";
  ad->ShowInterstitialAd("Game", "Bottom", nullptr);
  // The close comes at about 5 s and the retry at about 7 s. The window ends at 8.5 s, long enough
  // to see both loads.
  loads = TraceTimes("Velmaro CAdMAX LoadInterstitial", 8.5);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_NEAR(loads[1] - loads[0], 2, 0.1) << "after a success the wait starts at 2 s again";
}

TEST_F(AdapterTest, WaitsGrowToSixtyFourSecondsAndStayThere) {
  StartAds();
  // Eight failures give seven waits to measure. With the queue used up, the ninth load succeeds.
  network->QueueLoadOutcomes(AdFormat::MRec, std::vector<bool>(8, false));
  // Hiding the rectangle starts a fresh load, and that load is the first to fail.
  ad->HidMRecAds();
  // The waits add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s, so the eighth failure falls inside
  // the 200 s, while the ninth load comes at about 254 s.
  std::vector<double> failures = TraceTimes("Velmaro CAdMAX OnMRecAdLoadFailedEvent", 200);
  // An ASSERT, because the loop below indexes the seven expected waits by the number of failures.
  ASSERT_EQ(failures.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i + 1 < failures.size(); ++i) EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.1) << i;
  // The attempt counter keeps growing past 6 although the wait stops at 64 s; the limit applies to
  // the wait, not to the counter.
  EXPECT_EQ(ad->mrecAdsRetryAttempt, 8);
  RunSeconds(65);
  EXPECT_EQ(ad->mrecAdsRetryAttempt, 0) << "the ninth load filled";
}

TEST_F(AdapterTest, AUserIdOfOneCharacterIsReplacedAndALongerOneIsKept) {
  struct Case {
    std::optional<std::string> stored;
    bool kept;
  };
  // An absent key and a stored empty text are separate rows. The line is drawn between one and two
  // characters: x is replaced and ab is kept.
  for (const Case& c : {Case{std::nullopt, false}, Case{std::string(), false}, Case{std::string("x"), false},
                        Case{std::string("ab"), true}, Case{std::string(32, 'c'), true}}) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    // Each row needs its own engine before its id is stored; otherwise the id from the previous
    // row would be found instead.
    FreshEngine();
    if (c.stored) engine::Prefs::SetString("Velmaro_USER_ID", *c.stored);
    StartAds();
    std::string id = engine::Prefs::GetString("Velmaro_USER_ID");
    if (c.kept)
      EXPECT_EQ(id, *c.stored);
    else
      EXPECT_TRUE(analytics_test::IsHexId(id)) << id;
    // The network and the attribution service must receive the same id that ends up stored,
    // whether it was kept or newly made.
    EXPECT_EQ(network->userId(), id);
    ASSERT_FALSE(local.attribution->sessionParameters().empty());
    EXPECT_EQ(local.attribution->sessionParameters().front(), (std::pair<std::string, std::string>{"Velmaro_USER_ID", id}));
  }
}

TEST_F(AdapterTest, TheFirstAppOpenAttemptIgnoresTheGateAndLaterOnesRespectIt) {
  StartAds();
  ASSERT_TRUE(network->IsAdReady(AdFormat::AppOpen, ad->AppOpenAdUnitId));
  // The start-up has already used the first attempt, so the calls below go by the gate.
  EXPECT_FALSE(ad->isFirstOpen);
  ad->ShowAppOpenAdIfReady();
  EXPECT_FALSE(network->IsShowingFullscreenAd()) << "the gate is shut for 10 s after start";
  AdvanceClock(std::chrono::seconds(10));
  ad->ShowAppOpenAdIfReady();
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  // No frame has run since the request, so the gate is moved when the app-open ad is shown and not
  // when it is dismissed.
  EXPECT_EQ(StoredGateFromNow(), 60);
  RunSeconds(5.2);
  ASSERT_FALSE(network->IsShowingFullscreenAd());
  RunFrames(2);
  ASSERT_TRUE(network->IsAdReady(AdFormat::AppOpen, ad->AppOpenAdUnitId)) << "reloaded after it was dismissed";

  // A first attempt that finds an ad ready shows it whatever the gate says, and moves nothing.
  ad->isFirstOpen = true;
  ad->ShowAppOpenAdIfReady();
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  EXPECT_EQ(StoredGateFromNow(), 60);
}

TEST_F(AdapterTest, AnInterstitialRequestWithNothingLoadedFallsBackToTheAppOpenAd) {
  auto s = Quick();
  s.Of(AdFormat::Interstitial).fill = 0;
  StartAds(s);
  // The app-open ad used as the fallback respects the gate, because the first attempt is already
  // spent. Without these 10 s nothing would be shown.
  AdvanceClock(std::chrono::seconds(10));
  int closed = 0;
  ad->ShowInterstitialAd("Game", "Bottom", [&] { ++closed; });
  EXPECT_EQ(closed, 1) << "the close callback runs at once";
  EXPECT_TRUE(network->IsShowingFullscreenAd()) << "the app-open ad shows instead";
  EXPECT_EQ(StoredGateFromNow(), 60);
  // The interstitial request is over although an ad is on screen: what is showing is not part of
  // that request.
  EXPECT_FALSE(ad->isAdTime);
}

TEST_F(AdapterTest, EveryPaidImpressionIsReportedToAttributionOnly) {
  StartAds();
  // Lets the banner's impression be paid first, so that the later difference comes from the
  // interstitial.
  RunFrames(2);
  size_t analyticsBefore = local.analytics->Events().size();
  auto revenues = [&] {
    std::vector<services::EventRecord> out;
    for (const auto& e : local.attribution->Events())
      if (e.name == "ad_revenue") out.push_back(e);
    return out;
  };
  size_t bannerPaid = revenues().size();
  EXPECT_EQ(bannerPaid, 1u) << "the shown banner";
  ad->ShowInterstitialAd("TY_WinPanel", "GoHome", nullptr);
  RunFrames(1);
  auto paid = revenues();
  // One report for the banner and one for the interstitial. The ASSERT protects the reads of the
  // last report below.
  ASSERT_EQ(paid.size(), 2u);
  const auto& params = paid.back().params;
  ASSERT_GE(params.size(), 6u);
  EXPECT_EQ(params[0], (EventParam{"source", std::string("mediation_sdk")}));
  EXPECT_EQ(params[1], (EventParam{"revenue", network->settings().Of(AdFormat::Interstitial).revenue}));
  EXPECT_EQ(params[2], (EventParam{"currency", std::string("USD")}));
  EXPECT_EQ(params[3], (EventParam{"network", network->settings().Of(AdFormat::Interstitial).network}));
  for (const auto& e : local.analytics->Events())
    EXPECT_EQ(e.name.find("revenue"), std::string::npos) << e.name;
  // Analytics did record other events meanwhile, so the missing revenue events are not the result
  // of it recording nothing.
  EXPECT_GT(local.analytics->Events().size(), analyticsBefore);
}

TEST_F(AdapterTest, ABannerHiddenByAScreenComesBackWithItsNextLoad) {
  auto s = Quick();
  // A short refresh interval brings the next banner load within the 5.2 s run below.
  s.refresh = 5;
  StartAds(s);
  ad->HideBannerAd("Game", "Bottom");
  EXPECT_FALSE(network->FindView(AdFormat::Banner, ad->bannerAdUnitId)->visible);
  RunSeconds(5.2);
  EXPECT_TRUE(network->FindView(AdFormat::Banner, ad->bannerAdUnitId)->visible);
  // The show made by a load uses its own label; the scene passed when hiding is not stored.
  EXPECT_EQ(ad->bannerAdScenes, "default");
}

TEST_F(AdapterTest, TheMediumRectangleRefreshesOnlyWhileShownAndReloadsWhenHidden) {
  StartAds();
  ad->ShowMRecAds();
  const auto* mrec = network->FindView(AdFormat::MRec, ad->mrecAdUnitId);
  EXPECT_TRUE(mrec->visible);
  EXPECT_TRUE(mrec->autoRefresh);
  // Copied as a number because the view pointer follows later changes; comparing through it alone
  // would compare the new creative with itself.
  int creative = mrec->creative;
  ad->HidMRecAds();
  EXPECT_FALSE(mrec->visible);
  EXPECT_FALSE(mrec->autoRefresh);
  RunFrames(2);
  EXPECT_NE(mrec->creative, creative) << "hidden, it loads a fresh one";
}

TEST_F(AdapterTest, ShowRequestsBeforeTheNetworkIsUpEndInTheNoAdOutcomes) {
  auto s = Quick();
  // The network takes a second to come up and no frame is run here, so both requests meet it
  // before it is initialized.
  s.initLatency = 1;
  StartReady();
  // The network is built and installed by hand before Init, so that the requests can be made while
  // it is still starting.
  network = std::make_shared<services::SimulatedAdNetwork>(s);
  Velmaro::Ad::UseMediationService(network);
  Velmaro::Ad::CAd::instance()->Init();
  auto* early = Velmaro::Ad::CAd::instance()->ad.get();
  int noAd = 0, closed = 0;
  early->ShowRewardAd("Game", "SkipBtn", nullptr, nullptr, [&] { ++noAd; });
  early->ShowInterstitialAd("Game", "Bottom", [&] { ++closed; });
  // Both callers are answered before their requests return, so a game waiting on an ad is not left
  // hanging during start-up.
  EXPECT_EQ(noAd, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(network->IsShowingFullscreenAd());
}

}  // namespace
}  // namespace ads_test
