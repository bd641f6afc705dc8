// The ads the pages ask for, against the simulated ad network: each control's
// request with its labels (which reach the ad events), the pass-tag rule of
// the win page, the paid skip of the in-level bar, and the store's coin
// reward and banner. The pages never wait for an ad unless a callback says so.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/TY_Level.h"
#include "game/props/RoomChip.h"
#include "game/session/SaveInfo.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/panels/TY_PauseReplay.h"
#include "screens/panels/TY_WinPanel.h"
#include "screens/store/TY_StorePanel.h"
#include "sdk/ads/CAd.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;

// Presses the pages' buttons and judges the outcome from the log of ad events, the session and the
// saved record. A test sets up the ads and the game with Start, enters a level with InLevel,
// presses, and then calls AwaitAdClosed before the next press, because a full-screen ad takes the
// input. The log keeps growing through a test, so repeated cases compare counts from before and
// after a press.
class PanelAdsTest : public ScreensFixture {
 protected:
  void Start(services::SimulatedAdSettings settings = QuickAds()) {
    StartAds(settings);
    StartGame();
  }
  // Needs Start first. Both home pages are hidden because an earlier case may have ended on the
  // world page, which would otherwise stay up over the level.
  void InLevel(int level) {
    KQ::ViewMgr::HideViewPage<TY_StartPanel>();
    KQ::ViewMgr::HideViewPage<TY_SelectWorldPanel>();
    mgr()->StartGame(0, level);
    RunFrames(1);
  }
  // Runs until no full-screen ad covers the game (it takes the game's input meanwhile).
  void AwaitAdClosed() {
    // Gives up after 1800 frames, 30 seconds at 60 frames a second, so an ad that never closes
    // fails the test instead of hanging it. With no ad up it returns without running a frame.
    for (int i = 0; i < 60 * 30 && network->IsShowingFullscreenAd(); ++i) RunFrames(1);
    ASSERT_FALSE(network->IsShowingFullscreenAd());
  }
  template <class T>
  bool Shown() {
    // HasViewPage is asked first, so a page that does not exist yet counts as not shown and is
    // never fetched.
    return KQ::ViewMgr::HasViewPage<T>() && KQ::ViewMgr::GetViewPage<T>()->gameObject()->activeInHierarchy();
  }
  // Borrowed from the smart pointer in CAd, which keeps ownership.
  Velmaro::Ad::CAdBase* policy() { return Velmaro::Ad::CAd::instance()->ad.get(); }
};

TEST_F(PanelAdsTest, EachControlAsksForItsAdWithItsLabelsAndMovesOnAtOnce) {
  struct Case {
    const char* name;
    const char* page;    // shown before the press: "win", "fail" or "" (the level alone)
    int level;
    const char* press;
    const char* request;  // the event of the request, with its labels ("" none)
    int levelAfter;       // 0: the world page
  };
  // The cases share one running game. No pass tag is set here, so the level 5 row relies on the
  // tag the policy starts with. A press of two lines is a script of two clicks.
  const Case cases[] = {
      {"restart", "", 2, "click ResumeBtn", "C_Ad_showAdAnyway RestartGame/RestartGame", 2},
      {"pause home", "", 2, "click PauseBtn\nclick TY_PausePanel/Panel/HomeBtn", "C_Ad_showAdAnyway GoHome/GoHome", 0},
      {"win home", "win", 2, "click menuBtn", "C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel", 0},
      {"win retry", "win", 2, "click retryBtn", "C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel", 2},
      {"win next", "win", 2, "click levelupBtn", "C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel", 3},
      {"win next, pass tag", "win", 5, "click levelupBtn", "C_Ad_Rewarded_WillDidShow TY_WinPanel/TY_WinPanel", 6},
      {"fail home", "fail", 2, "click menuBtn", "", 0},
      {"fail retry", "fail", 2, "click retryBtn", "", 2},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InLevel(c.level);
    std::string page(c.page);
    if (page == "win") KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    if (page == "fail") KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
    // A handle turns false once its level is destroyed, which shows that the old level is gone
    // even when a new one with the same number has replaced it.
    engine::Handle<TY_Level> before = mgr()->Level();
    // Marks where this case's events begin: with 7 logged before the press and 9 after it, only
    // the last two are examined.
    const size_t seen = AdEvents().size();
    RunScript(std::string(c.press) + "\n");
    std::vector<std::string> events = AdEvents();
    std::vector<std::string> added(events.begin() + static_cast<long>(seen), events.end());
    int requests = 0;
    // Counts both kinds of request whatever their labels, so a second request or one with wrong
    // labels cannot slip by; the exact labels are looked for afterwards.
    for (const auto& e : added) requests += e.rfind("C_Ad_showAdAnyway", 0) == 0 || e.rfind("C_Ad_Rewarded_WillDidShow", 0) == 0;
    EXPECT_EQ(requests, *c.request ? 1 : 0);
    if (*c.request) {
      EXPECT_NE(std::find(added.begin(), added.end(), c.request), added.end()) << testing::PrintToString(added);
    }
    // Moved on without waiting for the ad.
    EXPECT_FALSE(before);
    EXPECT_FALSE(Shown<TY_WinPanel>());
    EXPECT_FALSE(Shown<TY_FailPanel>());
    EXPECT_FALSE(Shown<TY_PausePanel>());
    if (c.levelAfter == 0) {
      EXPECT_EQ(mgr()->Level(), nullptr);
      EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
    } else {
      ASSERT_NE(mgr()->Level(), nullptr);
      EXPECT_EQ(mgr()->GetLevelIndex(), c.levelAfter);
    }
    // Comes after the checks on purpose, since they prove that the page moved on while the ad
    // could still be up.
    AwaitAdClosed();
  }
}

TEST_F(PanelAdsTest, TheNextButtonFollowsThePolicysLevelPassTag) {
  struct Case {
    int tag, level;
    bool rewarded;
  };
  // Tag 0 marks no level; otherwise a level is marked when the tag divides it, whatever the sign.
  // 10 with -5 leaves 0, so the ad is rewarded; 3 with 5 leaves 3, so it is not.
  const Case cases[] = {{0, 5, false}, {0, 3, false}, {1, 3, true}, {-1, 3, true}, {5, 3, false}, {5, 10, true}, {-5, 10, true}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + " at level " + std::to_string(c.level));
    policy()->AD_LevelPassTag = c.tag;
    InLevel(c.level);
    KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
    // Both counts are taken because exactly one of the two requests may follow the press: the
    // rewarded one on a marked level, the other elsewhere.
    const int rewarded = CountEvents("C_Ad_Rewarded_WillDidShow TY_WinPanel/TY_WinPanel");
    const int paced = CountEvents("C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel");
    Click("levelupBtn");
    EXPECT_EQ(CountEvents("C_Ad_Rewarded_WillDidShow TY_WinPanel/TY_WinPanel") - rewarded, c.rewarded ? 1 : 0);
    EXPECT_EQ(CountEvents("C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel") - paced, c.rewarded ? 0 : 1);
    EXPECT_EQ(mgr()->GetLevelIndex(), c.level + 1);
    AwaitAdClosed();
  }
}

TEST_F(PanelAdsTest, APassTagLevelWithNoRewardedAdAsksForAnInterstitialInstead) {
  services::SimulatedAdSettings s = QuickAds();
  s.Of(services::AdFormat::Rewarded).fill = 0;
  Start(s);
  InLevel(5);
  KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
  Click("levelupBtn");
  RunFrames(2);
  // The rewarded request is logged even though no ad fills it, so here both counts rise, unlike on
  // a level where the rewarded ad is available.
  EXPECT_EQ(CountEvents("C_Ad_Rewarded_WillDidShow TY_WinPanel/TY_WinPanel"), 1);
  EXPECT_EQ(CountEvents("C_Ad_showAdAnyway TY_WinPanel/TY_WinPanel"), 1);
  EXPECT_EQ(mgr()->GetLevelIndex(), 6);
  EXPECT_EQ(info().Coin, 0) << "no reward for the ad";
}

TEST_F(PanelAdsTest, APaidSkipOpensTheNextLevelAndLoadsIt) {
  StoreRecord(R"({"Coin":0,"Levels":[10,1,1,1,1]})");
  Start();
  InLevel(3);
  Click("SkipBtn");
  EXPECT_EQ(mgr()->GetLevelIndex(), 3) << "nothing until the ad has paid";
  AwaitAdClosed();
  // Level 4 was already open, yet the count still goes from 10 to 11: a skip opens one more level
  // wherever it is used.
  EXPECT_EQ(info().GetLevels(0), 11);
  EXPECT_EQ(mgr()->GetLevelIndex(), 4);
  ASSERT_NE(mgr()->Level(), nullptr);
  // Looks at the stored text as well as the live record, so the skip must have been saved. The
  // comma after 11 keeps a longer number such as 110 from matching.
  EXPECT_NE(engine::Prefs::GetString(KeyInfo::SaveInfo_key).find("\"Levels\":[11,"), std::string::npos);
  EXPECT_EQ(info().Coin, 0);
  EXPECT_EQ(info().GetStar(0, 3), 0);
  EXPECT_EQ(CountEvents("C_Ad_Rewarded_WillDidShow TY_PauseReplay/SkipBtn"), 1);
  // Skipping the newest open level opens the one after it.
  InLevel(11);
  Click("SkipBtn");
  AwaitAdClosed();
  EXPECT_EQ(info().GetLevels(0), 12);
  EXPECT_EQ(mgr()->GetLevelIndex(), 12);
}

TEST_F(PanelAdsTest, ASkipPaidAfterThePlayerLeftTheLevelSkipsNothing) {
  StoreRecord(R"({"Coin":0,"Levels":[10,1,1,1,1]})");
  Start();
  InLevel(3);
  // Called directly, with no frame run before the session goes home, so the level is left before
  // the reward can arrive.
  KQ::ViewMgr::GetViewPage<TY_PauseReplay>()->Skip();
  mgr()->ResumeHome();  // gone before the ad pays out
  AwaitAdClosed();
  // Proves that the ad did pay, so the unchanged level count below comes from leaving the level
  // and not from a missing reward.
  EXPECT_EQ(CountEvents("C_Ad_Rewarded_Reward"), 1);
  EXPECT_EQ(info().GetLevels(0), 10);
  EXPECT_EQ(mgr()->Level(), nullptr);
  EXPECT_TRUE(Shown<TY_SelectWorldPanel>());
}

// fill and skip are set on the rewarded format: 1 and 1 give an ad that is closed early, 0 and 0
// give no ad at all.
struct UnpaidCase {
  const char* name;
  double fill, skip;
  const char* tip;
};

// WithParamInterface adds only the parameter, as the fixture already brings in testing::Test.
class UnpaidSkipTest : public PanelAdsTest, public testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidSkipTest, ASkipThatPaysNothingSaysWhyAndStays) {
  const UnpaidCase& c = GetParam();
  services::SimulatedAdSettings s = QuickAds();
  s.Of(services::AdFormat::Rewarded).fill = c.fill;
  s.Of(services::AdFormat::Rewarded).skip = c.skip;
  Start(s);
  InLevel(3);
  Click("SkipBtn");
  AwaitAdClosed();
  RunFrames(2);
  // Comparing the whole list also rules out a second tip.
  EXPECT_EQ(Tips(), std::vector<std::string>{c.tip});
  EXPECT_EQ(mgr()->GetLevelIndex(), 3);
  EXPECT_EQ(info().GetLevels(0), 1);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnpaidSkipTest,
                         testing::Values(UnpaidCase{"closed_early", 1, 1, "Skip ads, lose rewards."},
                                         UnpaidCase{"no_ad", 0, 0, "Ad is not ready yet, please try again later."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelAdsTest, TwoCoinRewardsAddAThousandEachOneAndAHalfSecondsAfterItsOwnReward) {
  Start();
  Click("StoreBtn");
  std::vector<double> rewardedAt, paidAt;
  int coins = info().Coin;
  // Frames until the ad has closed and then `after` more, noting each reward and each payment.
  auto watch = [&](int after) {
    // i counts the frames under the ad too: the loop runs at least `after` frames and goes past
    // them only while an ad is up. With 0 it therefore needs the ad to be showing already.
    for (int i = 0; i < after || network->IsShowingFullscreenAd(); ++i) {
      const int rewards = CountEvents("C_Ad_Rewarded_Reward");
      RunFrames(1);
      if (CountEvents("C_Ad_Rewarded_Reward") > rewards) {
        rewardedAt.push_back(engine::Time::timeAsDouble);
        int flying = 0;
        engine::ForEachSceneObject([&](engine::GameObject* go) {
          if (auto* chip = go->GetComponent<RoomChip>(); chip && go->activeInHierarchy() && chip->IsFlying()) ++flying;
        });
        // Chips of the first reward may still be in the air when the second arrives, so 30 is as
        // valid as 15.
        EXPECT_EQ(flying % 15, 0) << "15 chips fly to the counter per reward";
        EXPECT_GE(flying, 15);
      }
      if (info().Coin != coins) {
        coins = info().Coin;
        paidAt.push_back(engine::Time::timeAsDouble);
      }
    }
  };
  Click("AddCoinBtn");
  watch(0);  // paid out as it closes
  Click("AddCoinBtn");  // the second right after: the first one's coins are still to come
  watch(60 * 4);
  ASSERT_EQ(rewardedAt.size(), 2u);
  ASSERT_EQ(paidAt.size(), 2u);
  EXPECT_EQ(info().Coin, 1000);
  // Measured in game time, which stands still under a full-screen ad, so the second ad does not
  // stretch the first one's wait. The tolerance is a frame and a half, 0.025 seconds.
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(paidAt[i] - rewardedAt[i], 1.5, 1.5 / 60) << i;
  EXPECT_NE(engine::Prefs::GetString(KeyInfo::SaveInfo_key).find("\"Coin\":1000,"), std::string::npos);
  EXPECT_EQ(TextOf(KQ::ViewMgr::GetViewPage<TY_StorePanel>()->gameObject(), "CoinText"), "1000");
}

TEST_F(PanelAdsTest, TheGameStandsStillBehindAFullScreenAd) {
  Start();
  InLevel(2);
  KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
  Click("levelupBtn");  // level 3 loads behind the win page's interstitial
  ASSERT_TRUE(network->IsShowingFullscreenAd());
  // Lets the pause take hold before the time is noted; after that the clock must not move at all,
  // hence the exact comparison below.
  RunFrames(2);
  const double frozen = engine::Time::timeAsDouble;
  RunSeconds(0.5);
  EXPECT_EQ(engine::Time::timeAsDouble, frozen);
  AwaitAdClosed();
  RunFrames(2);
  EXPECT_EQ(engine::Time::timeScale, 1);
  RunSeconds(0.5);
  // The two frames run after the ad closed count as well: 0.5 + 2/60 is about 0.533 seconds, give
  // or take one frame for the moment the clock starts again.
  EXPECT_NEAR(engine::Time::timeAsDouble - frozen, 0.5 + 2.0 / 60, 1.0 / 60);
}

TEST_F(PanelAdsTest, TheStoreHidesTheBannerWhileItIsShown) {
  Start();
  // These must match the logged text letter for letter, labels included. The banner's return is
  // recognised by its load event.
  const std::string hide = "C_Ad_Banner_DidHide defult/defult", show = "C_Ad_Banner_Load_Succed defult/defult";
  Click("StoreBtn");
  EXPECT_EQ(CountEvents(hide), 1);
  EXPECT_EQ(CountEvents(show), 0);
  Click("TY_StorePanel/Panel/CloseBtn");
  EXPECT_EQ(CountEvents(hide), 1);
  EXPECT_EQ(CountEvents(show), 1);
  Click("StoreBtn");
  // Counts run over the whole test, so the second opening brings the hides to 2.
  EXPECT_EQ(CountEvents(hide), 2);
}

}  // namespace
