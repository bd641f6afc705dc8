// The ad policy on its own: construction and the 10-second gate, the time
// gate's reading, the callback slots that run at most once, the labels the
// events carry, and which outcome moves the gate and the counters.
#include <gtest/gtest.h>

#include "sdk/ads/CAdBase.h"
#include "sdk/analytics/CashOutCheck.h"
#include "tests/sdk/ads_test_support.h"

using services::EventParam;
using Velmaro::Ad::CAdBase;
namespace CashOutCheck = Velmaro::Analytics::CashOutCheck;

namespace ads_test {
namespace {

class PolicyTest : public AdsTest {
 protected:
  // Analytics is made ready before a test body builds its policy object, so the events that the
  // tests read back are recorded from the first call on.
  PolicyTest() { StartReady(); }
  // Returns a copy of the newest event's parameters. At least one event must have been recorded,
  // since back() on an empty list is undefined.
  std::vector<EventParam> LastParams() const { return local.analytics->Events().back().params; }
};

TEST_F(PolicyTest, ConstructionSetsTheFieldsAndShutsTheGateForTenSeconds) {
  // A gate years in the past would count as passed, so the closed gate checked below can only come
  // from the constructor overwriting it.
  engine::Prefs::SetString("VELMARO_AD_LAST_TIME_KEY", "2020-01-01 00:00:00");
  CAdBase base;
  EXPECT_EQ(base.AD_LAST_TIME_KEY, "VELMARO_AD_LAST_TIME_KEY");
  EXPECT_FALSE(base.rewardAdHas);
  EXPECT_FALSE(base.interstitialAdHas);
  EXPECT_EQ(base.showAdAnywayNum, 0);
  EXPECT_EQ(base.showInAdNum, 0);
  EXPECT_EQ(base.AD_Level, 3);
  EXPECT_EQ(base.AD_Between, 60);
  EXPECT_EQ(base.AD_Between_Rew, 60);
  EXPECT_EQ(base.AD_Random, 1.0);
  EXPECT_EQ(base.AD_FixAd_Time, 60);
  EXPECT_EQ(base.AD_LevelPassTag, 5);
  EXPECT_FALSE(base.isAdTime);
  EXPECT_EQ(base.TAG, "Velmaro CAdBase ");
  EXPECT_TRUE(Traced("Velmaro CAdBase CAdBase"));
  EXPECT_EQ(StoredGateFromNow(), 10) << "whatever an earlier run stored";
  EXPECT_EQ(base.AD_Last_time, engine::Prefs::GetString("VELMARO_AD_LAST_TIME_KEY"));
  EXPECT_FALSE(base.checkAdTimeOut());
}

TEST_F(PolicyTest, TheGateOpensAtItsOwnSecond) {
  CAdBase base;
  // The gate stands at construction time plus 10 s. At 9 s it is still one second ahead; one more
  // second makes both times equal, and equality already opens it.
  AdvanceClock(std::chrono::seconds(9));
  EXPECT_FALSE(base.checkAdTimeOut());
  AdvanceClock(std::chrono::seconds(1));
  EXPECT_TRUE(base.checkAdTimeOut()) << "a gate equal to the current second counts as passed";
}

TEST_F(PolicyTest, AGateTextThatIsNotATimeCountsAsPassed) {
  CAdBase base;
  // The three texts are an empty one, a plain word, and one with the right layout but impossible
  // values such as month 13 and hour 99. Parsing must reject the last as well, not only text of
  // the wrong shape.
  for (const char* text : {"", "soon", "2026-13-45 99:99:99"}) {
    SCOPED_TRACE(text);
    engine::Prefs::SetString("VELMARO_AD_LAST_TIME_KEY", text);
    EXPECT_TRUE(base.checkAdTimeOut());
  }
  // A missing key is a different case from an empty text: the current time stands in for the gate,
  // and since a gate equal to now is open, the check passes.
  engine::Prefs::DeleteKey("VELMARO_AD_LAST_TIME_KEY");
  EXPECT_TRUE(base.checkAdTimeOut()) << "no stored gate reads as now";
  EXPECT_EQ(base.AD_Last_time, engine::Clock::NowLocalString());
}

TEST_F(PolicyTest, ARewardRunsTheSuccessCallbackOnceAndLeavesTheOthers) {
  CAdBase base;
  int success = 0, skip = 0, noAd = 0;
  base.ShowRewardAd("TY_WinPanel", "AddCoinBtn", [&] { ++success; }, [&] { ++skip; }, [&] { ++noAd; });
  EXPECT_TRUE(base.isAdTime);
  base.RewardAdReward();
  // The second reward finds the success slot already emptied, so the callback count stays at 1.
  // The rest of the reward handling still runs again.
  base.RewardAdReward();
  EXPECT_EQ(success, 1);
  EXPECT_FALSE(base.isAdTime);
  EXPECT_FALSE(CAdBase::Ad_Succed_Call);
  // The slots of the outcomes that did not happen keep their callbacks; a reward empties only its
  // own.
  EXPECT_TRUE(CAdBase::Ad_Noad_Call);
  EXPECT_TRUE(CAdBase::Ad_Fail_Call);
  EXPECT_EQ(StoredGateFromNow(), 60) << "AD_Between_Rew";
  // The cash-out counters follow the reward calls, not the callback: two calls give 2 here
  // although the success callback ran once.
  EXPECT_EQ(CashOutCheck::RewardAdEA::Instance()->Data().TotalNum(), 2);
  EXPECT_EQ(CashOutCheck::RewardAd24EA::Instance()->Data().TotalNum(), 2);
  EXPECT_EQ(CashOutCheck::RewardAdDayEA::Instance()->Data().TotalNum(), 2);
  EXPECT_EQ(skip + noAd, 0);
}

TEST_F(PolicyTest, ASecondRewardedRequestReplacesTheFirstsCallbacks) {
  CAdBase base;
  std::vector<std::string> ran;
  base.ShowRewardAd("A", "1", [&] { ran.push_back("first success"); }, [&] { ran.push_back("first skip"); },
                    [&] { ran.push_back("first noad"); });
  // The slots are static and hold one callback per outcome, so this request overwrites all three
  // of the first one, whose callbacks are never run.
  base.ShowRewardAd("B", "2", [&] { ran.push_back("second success"); }, [&] { ran.push_back("second skip"); },
                    [&] { ran.push_back("second noad"); });
  base.RewardAdSkip();
  base.RewardAdNoAd();
  base.RewardAdReward();
  EXPECT_EQ(ran, (std::vector<std::string>{"second skip", "second noad", "second success"}));
}

TEST_F(PolicyTest, ASkippedRewardLeavesTheGateAndTheCounters) {
  CAdBase base;
  int skip = 0;
  base.ShowRewardAd("Game", "SkipBtn", nullptr, [&] { ++skip; }, nullptr);
  base.RewardAdSkip();
  EXPECT_EQ(skip, 1);
  // Still the 10 s from construction, as the clock has not moved. A reward would have written 60.
  EXPECT_EQ(StoredGateFromNow(), 10);
  EXPECT_EQ(CashOutCheck::RewardAdEA::Instance()->Data().TotalNum(), 0);
}

TEST_F(PolicyTest, RewardEventsCarryTheLatestRequestsLabels) {
  CAdBase base;
  // A load can be reported before anything was requested, so the label fields must be usable while
  // still empty.
  base.RewardAdWillLoad();
  EXPECT_EQ(local.analytics->Events().back().name, "C_Ad_Rewarded_Loading");
  EXPECT_EQ(LastParams(), (std::vector<EventParam>{{"ad_scenes", std::string()}, {"ad_position", std::string()}}))
      << "before any rewarded request the labels are empty";
  base.ShowRewardAd("TY_StorePanel", "AddCoinBtn", nullptr, nullptr, nullptr);
  base.RewardAdClicked();
  EXPECT_EQ(LastParams(), (std::vector<EventParam>{{"ad_scenes", std::string("TY_StorePanel")},
                                                   {"ad_position", std::string("AddCoinBtn")}}));
}

TEST_F(PolicyTest, HidingTheBannerReportsItsLabelsAndKeepsTheStoredOnes) {
  CAdBase base;
  base.ShowBannerAd("Home", "Top");
  // The hide event takes its labels from the arguments, while the stored labels stay those of the
  // last show. Later banner events therefore still name Home and Top.
  base.HideBannerAd("Game", "Bottom");
  EXPECT_EQ(local.analytics->Events().back().name, "C_Ad_Banner_DidHide");
  EXPECT_EQ(LastParams(), (std::vector<EventParam>{{"ad_scenes", std::string("Game")},
                                                   {"ad_position", std::string("Bottom")}}));
  EXPECT_EQ(base.bannerAdScenes, "Home");
  EXPECT_EQ(base.bannerAdPosition, "Top");
  base.BannerAdShowSucce();
  EXPECT_EQ(LastParams(), (std::vector<EventParam>{{"ad_scenes", std::string("Home")},
                                                   {"ad_position", std::string("Top")}}));
}

TEST_F(PolicyTest, AClosedInterstitialShutsTheGateRunsTheCallbackAndCounts) {
  CAdBase base;
  int closed = 0;
  base.ShowInterstitialAd("TY_WinPanel", "GoHome", [&] { ++closed; });
  // This counter moves with the request itself, before any ad is known to have appeared.
  EXPECT_EQ(base.showInAdNum, 1);
  base.InterstitialAdShowSucce();
  // The cash-out counters move when the ad is shown, so they read 1 before the close.
  EXPECT_EQ(CashOutCheck::InterstitialAdEA::Instance()->Data().TotalNum(), 1);
  EXPECT_EQ(CashOutCheck::InterstitialAd24EA::Instance()->Data().TotalNum(), 1);
  EXPECT_EQ(CashOutCheck::InterstitialAdDayEA::Instance()->Data().TotalNum(), 1);
  // Changed after the request to show that the interval is read at closing time: the gate lands 45
  // s ahead, not at the default 60.
  base.AD_Between = 45;
  base.InterstitialAdClose();
  // A repeated close finds the slot empty and leaves the callback count at 1.
  base.InterstitialAdClose();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(StoredGateFromNow(), 45);
  EXPECT_FALSE(base.isAdTime);
}

// A close callback that asks for the next ad: the close event carries the new
// request's labels, and the new request keeps its own callback.
TEST_F(PolicyTest, ACloseCallbackThatRequestsAgainKeepsItsNewCallback) {
  CAdBase base;
  int second = 0;
  // The inner request runs while the outer close is still being handled. The slot must be emptied
  // before its callback is called; clearing it afterwards would wipe the callback that the inner
  // request has just stored.
  base.ShowInterstitialAd("First", "A", [&] { base.ShowInterstitialAd("Second", "B", [&] { ++second; }); });
  base.InterstitialAdClose();
  // The close event is sent after the callback has run, which is why it carries Second and B
  // rather than First and A.
  EXPECT_EQ(local.analytics->Events().back().name, "C_Ad_Interstitial_Close");
  EXPECT_EQ(LastParams(), (std::vector<EventParam>{{"ad_scenes", std::string("Second")},
                                                   {"ad_position", std::string("B")}}));
  EXPECT_TRUE(CAdBase::Ad_Close_Call);
  // A skip runs the same slot as a close, so it answers the second request.
  base.InterstitialAdSkip();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(local.analytics->Events().back().name, "C_Ad_Interstitial_Skip");
}

// A display failure ends the request: its caller moves on.
TEST_F(PolicyTest, AnInterstitialThatFailsToDisplayStillAnswersItsCaller) {
  CAdBase base;
  int closed = 0;
  base.ShowInterstitialAd("TY_WinPanel", "GoHome", [&] { ++closed; });
  base.InterstitialAdShowError();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(base.isAdTime);
  EXPECT_EQ(StoredGateFromNow(), 10) << "a failed display leaves the gate";
}

TEST_F(PolicyTest, EveryTerminalOutcomeEndsTheRequest) {
  using Op = void (CAdBase::*)();
  struct Case {
    const char* name;
    bool rewarded;
    Op op;
    const char* event;
  };
  // One row per call that ends a request. The flag picks the kind of request to open first, and
  // the member pointer is then called on that same object.
  for (const Case& c : {Case{"RewardAdShowError", true, &CAdBase::RewardAdShowError, "C_Ad_Rewarded_Show_Error"},
                        Case{"RewardAdNoAd", true, &CAdBase::RewardAdNoAd, "C_Ad_Rewarded_Show_NoAd"},
                        Case{"RewardAdSkip", true, &CAdBase::RewardAdSkip, "C_Ad_Rewarded_Skip"},
                        Case{"RewardAdReward", true, &CAdBase::RewardAdReward, "C_Ad_Rewarded_Reward"},
                        Case{"InterstitialAdShowError", false, &CAdBase::InterstitialAdShowError,
                             "C_Ad_Interstitial_Show_Error"},
                        Case{"InterstitialAdClose", false, &CAdBase::InterstitialAdClose, "C_Ad_Interstitial_Close"},
                        Case{"InterstitialAdSkip", false, &CAdBase::InterstitialAdSkip, "C_Ad_Interstitial_Skip"},
                        Case{"InterstitialAdNoAd", false, &CAdBase::InterstitialAdNoAd, "C_Ad_Interstitial_Show_NoAd"},
                        Case{"InterstitialAdCD", false, &CAdBase::InterstitialAdCD, "C_Ad_Interstitial_Show_CD"}}) {
    SCOPED_TRACE(c.name);
    // A new object per row gives it a request state of its own, so no row can lean on the one
    // before it.
    CAdBase base;
    int outcomes = 0;
    // All callbacks of a request raise the same counter, so a value of 1 means that exactly one of
    // them ran, whichever outcome it belongs to.
    if (c.rewarded)
      base.ShowRewardAd("s", "p", [&] { ++outcomes; }, [&] { ++outcomes; }, [&] { ++outcomes; });
    else
      base.ShowInterstitialAd("s", "p", [&] { ++outcomes; });
    ASSERT_TRUE(base.isAdTime);
    // Reading the new events here discards those of the request, so the first one read after the
    // call belongs to the outcome.
    NewEvents();
    (base.*c.op)();
    EXPECT_FALSE(base.isAdTime);
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(NewEvents().front(), c.event);
  }
}

TEST_F(PolicyTest, PacedRequestsCountAndKeepTheirLabelsInTheBase) {
  CAdBase base;
  int closed = 0;
  // In the base class the paced entry only counts, stores the labels and keeps the callback.
  // Whether an ad may be shown is left to the adapter.
  base.ShowAdAnyway("TY_WinPanel", "GoHome", [&] { ++closed; });
  base.ShowAdAnyway("TY_FailPanel", "RestartGame", [&] { ++closed; });
  EXPECT_EQ(base.showAdAnywayNum, 2);
  EXPECT_EQ(base.interstitialAdScenes, "TY_FailPanel");
  EXPECT_EQ(base.interstitialAdPosition, "RestartGame");
  EXPECT_FALSE(base.isAdTime) << "the paced entry itself does not start a request";
  EXPECT_EQ(closed, 0);
  // Refusing on pacing grounds answers the waiting caller. The count reaches 1 and not 2, because
  // the second request replaced the first one's callback.
  base.InterstitialAdCD();
  EXPECT_EQ(closed, 1) << "only the latest request's callback waits";
}

TEST_F(PolicyTest, SlotsBelongToTheirEngine) {
  CAdBase::Ad_Close_Call = [] {};
  ASSERT_TRUE(CAdBase::Ad_Close_Call);
  {
    // The slots are reached through static names but their contents belong to the current engine.
    // While this one lives they are empty; when the scope ends, the outer engine's callback is
    // visible again.
    engine::Engine other;
    EXPECT_FALSE(CAdBase::Ad_Close_Call) << "a new engine starts with empty slots";
  }
  EXPECT_TRUE(CAdBase::Ad_Close_Call);
}

}  // namespace
}  // namespace ads_test
