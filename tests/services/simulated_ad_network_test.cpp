// The simulated ad network on its own: notifications come later through the
// dispatcher, loads fill or fail as the settings or a script say, a shown ad
// closes by itself headless (or by its close control), views load, refresh
// and pay, and input under a full-screen ad never reaches the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "tests/support/EngineFixture.h"

using services::AdFormat;
using services::SimulatedAdNetwork;
using Outcome = services::SimulatedAdNetwork::ShowOutcome;

namespace {

// Drives the network through the fixture's frames and seconds and compares the "format:what"
// strings that its event handlers append to a shared log. A test builds the network with Make or
// MakeInitialised, usually fills an ad with LoadReady, then calls ShowAd and runs frames so that
// the pending notifications arrive. Waits are chosen to stop just short of a limit and then pass
// it, so both sides of the limit are checked. Paid impressions are also kept whole in a second
// list, because the log holds only their names.
const std::string kKey(86, 'k');
// Sixteen lower-case hex digits. The same length in upper case is refused as malformed in
// LoadsThatCannotFillFail, so the case of the letters matters here.
const std::string kUnit = "0123456789abcdef";

class AdNetworkTest : public testsupport::EngineFixture {
 protected:
  // Half a second for each format leaves room to look before the fill (0.45 s) and after it (0.55
  // s). The other values stay at the defaults of the settings, and tests change single ones on the
  // returned copy.
  static services::SimulatedAdSettings Quick() {
    services::SimulatedAdSettings s;
    s.initLatency = 0;
    for (auto& f : s.formats) f.latency = 0.5;
    return s;
  }

  // A network whose every notification is written to `log` as "format:what".
  void Make(services::SimulatedAdSettings settings = Quick()) {
    // A test may call this more than once: the new network is constructed first, then the
    // assignment destroys the old one. The log and the revenue list are not cleared here, so
    // entries from an earlier network stay until the test clears them.
    network = std::make_unique<SimulatedAdNetwork>(settings);
    network->SetSdkKey(kKey);
    for (int i = 0; i < services::kAdFormatCount; ++i) {
      auto format = static_cast<AdFormat>(i);
      std::string name = services::AdFormatName(format);
      auto& e = network->Events(format);
      // The name is captured by value because the handlers are called long after this loop
      // iteration has ended. Each handler below then holds its own copy of this lambda.
      auto note = [this, name](const std::string& what) { log.push_back(name + ":" + what); };
      e.loaded = [note](const std::string&, const services::AdInfo&) { note("loaded"); };
      e.loadFailed = [note](const std::string&, const services::AdErrorInfo&) { note("loadFailed"); };
      e.displayed = [note](const std::string&, const services::AdInfo&) { note("displayed"); };
      e.displayFailed = [note](const std::string&, const services::AdErrorInfo&, const services::AdInfo&) {
        note("displayFailed");
      };
      e.clicked = [note](const std::string&, const services::AdInfo&) { note("clicked"); };
      e.rewardReceived = [note](const std::string&, const services::AdReward&, const services::AdInfo&) {
        note("reward");
      };
      e.hidden = [note](const std::string&, const services::AdInfo&) { note("hidden"); };
      // Keeps the whole info, so that tests can check placement, network name and amount, which
      // the log line leaves out.
      e.revenuePaid = [this, note](const std::string&, const services::AdInfo& info) {
        revenue.push_back(info);
        note("revenue");
      };
      e.expanded = [note](const std::string&, const services::AdInfo&) { note("expanded"); };
      e.collapsed = [note](const std::string&, const services::AdInfo&) { note("collapsed"); };
    }
  }
  // Even with an initLatency of 0 the network is up only after a frame has run, hence the
  // RunFrames before the check. A failed ASSERT in this helper leaves the helper alone; the
  // calling test goes on.
  void MakeInitialised(services::SimulatedAdSettings settings = Quick()) {
    Make(settings);
    network->InitializeSdk();
    RunFrames(1);
    ASSERT_TRUE(network->IsInitialized());
  }
  // Waits for the format's own latency plus a margin, 0.5 + 0.05 = 0.55 s with Quick, so it needs
  // a load that fills. It ends by clearing the log, which means later comparisons see only what
  // happens after the load.
  void LoadReady(AdFormat format) {
    network->LoadAd(format, kUnit);
    RunSeconds(network->settings().Of(format).latency + 0.05);
    ASSERT_TRUE(network->IsAdReady(format, kUnit));
    log.clear();
  }
  // Finds an entry anywhere in the log, whatever its position or count. Where order matters, tests
  // compare the whole log or its last entry instead.
  bool Logged(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }

  std::unique_ptr<SimulatedAdNetwork> network;
  std::vector<std::string> log;
  std::vector<services::AdInfo> revenue;
};

// With a latency of 0.2 s, the handler must still be silent at 0.1 s and must have run once by
// 0.25 s. The wait after the second call is longer than the latency, so a repeated report would
// have shown up.
TEST_F(AdNetworkTest, InitialisationIsReportedLaterNeverInsideTheCall) {
  auto s = Quick();
  s.initLatency = 0.2;
  Make(s);
  int calls = 0;
  network->SetInitializedHandler([&](const services::AdSdkConfiguration& c) {
    ++calls;
    EXPECT_TRUE(c.isSuccessfullyInitialized);
  });
  network->InitializeSdk();
  EXPECT_EQ(calls, 0);
  RunSeconds(0.1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(network->IsInitialized());
  RunSeconds(0.15);
  EXPECT_EQ(calls, 1);
  network->InitializeSdk();
  RunSeconds(0.5);
  EXPECT_EQ(calls, 1) << "a second initialisation reports nothing again";
}

TEST_F(AdNetworkTest, AMalformedSdkKeyKeepsTheNetworkDownAndIsNotLogged) {
  Make();
  // Thirty characters against the 86 of kKey, and it replaces the key that Make has set. The text
  // is distinctive enough that finding it in the captured output could only mean the key was
  // printed.
  const std::string key = "short_key_" + std::string(20, 'z');
  network->SetSdkKey(key);
  // Only InitializeSdk runs inside the capture, so the complaint about the key has to be written
  // during that call and not in a later frame.
  testing::internal::CaptureStderr();
  network->InitializeSdk();
  std::string err = testing::internal::GetCapturedStderr();
  RunFrames(5);
  EXPECT_FALSE(network->IsInitialized());
  EXPECT_NE(err.find("SDK key"), std::string::npos);
  EXPECT_EQ(err.find(key), std::string::npos);
}

// The load is checked at 0.45 s and at 0.55 s around its 0.5 s latency. Readiness and the
// notification must change together.
TEST_F(AdNetworkTest, ALoadFillsAfterItsLatency) {
  MakeInitialised();
  network->LoadAd(AdFormat::Interstitial, kUnit);
  EXPECT_TRUE(log.empty());
  RunSeconds(0.45);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(network->IsAdReady(AdFormat::Interstitial, kUnit));
  RunSeconds(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"interstitial:loaded"}));
  EXPECT_TRUE(network->IsAdReady(AdFormat::Interstitial, kUnit));
}

TEST_F(AdNetworkTest, LoadsThatCannotFillFail) {
  struct Case {
    const char* what;
    bool initialised;
    std::string unit;
    double fill;
  };
  // Each case spoils one condition and keeps the other two good, so a failure points to that
  // condition. The case before initialisation goes through Make, which never calls InitializeSdk.
  for (const Case& c : {Case{"no fill", true, kUnit, 0.0}, Case{"before initialisation", false, kUnit, 1.0},
                        Case{"malformed unit id", true, "0123456789ABCDEF", 1.0}}) {
    SCOPED_TRACE(c.what);
    auto s = Quick();
    s.Of(AdFormat::Rewarded).fill = c.fill;
    if (c.initialised)
      MakeInitialised(s);
    else
      Make(s);
    // Make leaves the log alone, so without this the failure logged by the previous case would
    // still be there and the exact comparison would break.
    log.clear();
    network->LoadAd(AdFormat::Rewarded, c.unit);
    RunSeconds(1);
    EXPECT_EQ(log, (std::vector<std::string>{"rewarded:loadFailed"}));
    EXPECT_FALSE(network->IsAdReady(AdFormat::Rewarded, c.unit));
  }
}

TEST_F(AdNetworkTest, AShownInterstitialPaysAndClosesItselfAfterFiveSecondsHeadless) {
  MakeInitialised();
  LoadReady(AdFormat::Interstitial);
  network->ShowAd(AdFormat::Interstitial, kUnit, "TY_WinPanel");
  EXPECT_TRUE(log.empty()) << "nothing is reported inside the show call";
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  // The loaded ad is used up as soon as ShowAd returns, although its display is reported a frame
  // later. Another show therefore needs another load.
  EXPECT_FALSE(network->IsAdReady(AdFormat::Interstitial, kUnit));
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"interstitial:displayed", "interstitial:revenue"}));
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0].placement, "TY_WinPanel");
  EXPECT_EQ(revenue[0].networkName, network->settings().Of(AdFormat::Interstitial).network);
  EXPECT_DOUBLE_EQ(revenue[0].revenue, network->settings().Of(AdFormat::Interstitial).revenue);
  // One frame plus 4.9 s stays below the 5 s of an interstitial, and the further 0.2 s goes past
  // it.
  RunSeconds(4.9);
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  RunSeconds(0.2);
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  EXPECT_EQ(log.back(), "interstitial:hidden");
}

// A full view takes 15 s, so 14.9 s must give no reward and 15.1 s must give one, logged before
// the ad hides. The skipped show ends within 5.1 s and logs the same sequence without the reward.
TEST_F(AdNetworkTest, ARewardedAdRewardsBeforeItHidesUnlessSkipped) {
  MakeInitialised();
  LoadReady(AdFormat::Rewarded);
  network->ShowAd(AdFormat::Rewarded, kUnit);
  RunSeconds(14.9);
  EXPECT_FALSE(Logged("rewarded:reward"));
  RunSeconds(0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"rewarded:displayed", "rewarded:revenue", "rewarded:reward",
                                           "rewarded:hidden"}));

  log.clear();
  LoadReady(AdFormat::Rewarded);
  // The scripted outcome is used by the next show of this format, so it has to be queued before
  // ShowAd.
  network->QueueShowOutcomes(AdFormat::Rewarded, {Outcome::Skipped});
  network->ShowAd(AdFormat::Rewarded, kUnit);
  RunSeconds(5.1);
  EXPECT_FALSE(network->IsShowingFullscreenAd()) << "a skipped ad closes early";
  EXPECT_EQ(log, (std::vector<std::string>{"rewarded:displayed", "rewarded:revenue", "rewarded:hidden"}));
}

// A scripted display error and a show with nothing loaded look the same from outside: one
// displayFailed a frame later. The first also takes the loaded ad with it, which is why the second
// show finds none.
TEST_F(AdNetworkTest, AFailedDisplayUsesTheAdUpAndShowsNothing) {
  MakeInitialised();
  LoadReady(AdFormat::Interstitial);
  network->QueueShowOutcomes(AdFormat::Interstitial, {Outcome::DisplayError});
  network->ShowAd(AdFormat::Interstitial, kUnit);
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"interstitial:displayFailed"}));
  EXPECT_FALSE(network->IsAdReady(AdFormat::Interstitial, kUnit));

  log.clear();
  network->ShowAd(AdFormat::Interstitial, kUnit);  // nothing loaded
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"interstitial:displayFailed"}));
}

TEST_F(AdNetworkTest, TheSameSeedGivesTheSameOutcomes) {
  // Builds a fresh network for each run so that its chances start again from the seed, then writes
  // forty loads as a string of 1 for filled and 0 for failed. Reading the last log entry relies on
  // a load with zero latency reporting within two frames.
  auto outcomes = [this](uint64_t seed) {
    auto s = Quick();
    s.seed = seed;
    for (auto& f : s.formats) {
      f.fill = 0.5;
      f.latency = 0;
    }
    MakeInitialised(s);
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      log.clear();
      network->LoadAd(AdFormat::Interstitial, kUnit);
      RunFrames(2);
      seen += log.back() == "interstitial:loaded" ? '1' : '0';
      // A filled ad is shown and left to close, 5.1 s against its 5 s, so that the next load
      // starts with no ad ready or on screen.
      if (network->IsAdReady(AdFormat::Interstitial, kUnit)) {
        network->ShowAd(AdFormat::Interstitial, kUnit);
        RunSeconds(5.1);
      }
    }
    return seen;
  };
  std::string a = outcomes(7), b = outcomes(7), c = outcomes(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Both digits must occur, otherwise a network that ignored its fill share and always gave one
  // result would still pass the equality check.
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
}

TEST_F(AdNetworkTest, ScriptedLoadOutcomesComeBeforeChance) {
  MakeInitialised();
  // One entry is taken per load, so the first three loads follow the script. The fourth finds it
  // used up and goes back to the fill share of the settings, which fills.
  network->QueueLoadOutcomes(AdFormat::Interstitial, {false, true, false});
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    log.clear();
    network->LoadAd(AdFormat::Interstitial, kUnit);
    RunSeconds(0.6);
    // An empty string stands for a load that reported nothing, because calling back() on an empty
    // log is undefined behaviour.
    seen.push_back(log.empty() ? "" : log.back());
    if (network->IsAdReady(AdFormat::Interstitial, kUnit)) {
      network->ShowAd(AdFormat::Interstitial, kUnit);
      RunSeconds(5.1);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"interstitial:loadFailed", "interstitial:loaded",
                                            "interstitial:loadFailed", "interstitial:loaded"}));
}

TEST_F(AdNetworkTest, InputUnderAFullScreenAdNeverReachesTheGame) {
  MakeInitialised();
  LoadReady(AdFormat::Interstitial);
  network->ShowAd(AdFormat::Interstitial, kUnit);
  RunFrames(1);
  bool sawPress = false;
  for (int i = 0; i < 3; ++i) {
    Press({640, 360});
    // The state is read while the button is still held, since after Release it would be false
    // whether or not the ad had taken the press. The |= keeps a leak from any of the three rounds.
    sawPress |= engine::Input::GetMouseButton(0);
    Release();
    engine::InputSystem::Get().KeyDown(engine::KeyCode::Escape);
    RunFrames(1);
    sawPress |= engine::Input::GetKeyDown(engine::KeyCode::Escape);
    engine::InputSystem::Get().KeyUp(engine::KeyCode::Escape);
    RunFrames(1);
  }
  EXPECT_FALSE(sawPress);
  EXPECT_TRUE(Logged("interstitial:clicked")) << "a press on the ad itself is a click on the ad";
  // The frames run since the show already count towards the ad's 5 s, so five more seconds take it
  // past its end. The press that follows uses the same point, which shows that only the ad was
  // blocking it.
  RunSeconds(5);
  ASSERT_FALSE(network->IsShowingFullscreenAd());
  Press({640, 360});
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0)) << "once the ad is gone, presses reach the game again";
  Release();
}

TEST_F(AdNetworkTest, APlayerClosesAnInterstitialOnlyOnceItsCloseControlIsThere) {
  auto s = Quick();
  s.interactive = true;
  MakeInitialised(s);
  LoadReady(AdFormat::Interstitial);
  network->ShowAd(AdFormat::Interstitial, kUnit);
  RunFrames(1);
  auto close = SimulatedAdNetwork::CloseRect();
  engine::Vec2 onClose{close.x + close.w / 2, close.y + close.h / 2};
  // This press comes one frame after the show, before the control works, and must leave the ad
  // open. After 10 s, twice the time at which a headless ad closes by itself, the same press
  // closes it.
  Press(onClose);
  Release();
  EXPECT_TRUE(network->IsShowingFullscreenAd());
  RunSeconds(10);
  EXPECT_TRUE(network->IsShowingFullscreenAd()) << "with a player, the ad waits for the close control";
  Press(onClose);
  Release();
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  RunFrames(1);
  EXPECT_EQ(log.back(), "interstitial:hidden");
}

TEST_F(AdNetworkTest, APlayerWhoClosesARewardedAdEarlyGetsNoReward) {
  auto s = Quick();
  s.interactive = true;
  MakeInitialised(s);
  auto close = SimulatedAdNetwork::CloseRect();
  engine::Vec2 onClose{close.x + close.w / 2, close.y + close.h / 2};
  // Closing after 3 s is allowed but falls short of the 15 s needed, so no reward comes; 15.1 s is
  // enough. LoadReady clears the log in each round, so the rounds cannot see each other's entries.
  for (double watched : {3.0, 15.1}) {
    SCOPED_TRACE(watched);
    LoadReady(AdFormat::Rewarded);
    network->ShowAd(AdFormat::Rewarded, kUnit);
    RunSeconds(watched);
    Press(onClose);
    Release();
    RunFrames(1);
    EXPECT_FALSE(network->IsShowingFullscreenAd());
    EXPECT_EQ(Logged("rewarded:reward"), watched > 15);
    EXPECT_EQ(log.back(), "rewarded:hidden");
  }
}

TEST_F(AdNetworkTest, AViewLoadsOnItsOwnRefreshesAndPaysOnlyWhileShown) {
  auto s = Quick();
  s.refresh = 10;
  // Make is used without initialising, so the view exists before the network is up. Its first load
  // must then start by itself after InitializeSdk, without a call to LoadAd.
  Make(s);
  network->CreateAdView(AdFormat::Banner, kUnit, services::AdViewPosition::BottomCenter);
  RunSeconds(1);
  EXPECT_TRUE(log.empty()) << "nothing loads before the network is initialised";
  network->InitializeSdk();
  RunSeconds(0.6);
  EXPECT_EQ(log, (std::vector<std::string>{"banner:loaded"}));
  EXPECT_TRUE(revenue.empty()) << "a hidden banner earns nothing";
  network->ShowAd(AdFormat::Banner, kUnit);
  RunFrames(1);
  EXPECT_EQ(revenue.size(), 1u);
  network->ShowAd(AdFormat::Banner, kUnit);
  RunFrames(1);
  EXPECT_EQ(revenue.size(), 1u) << "one impression per loaded banner";
  network->HideAd(AdFormat::Banner, kUnit);
  log.clear();
  // The 10 s refresh and the 0.5 s latency of the new load fit into 10.6 s, but a second refresh
  // does not, so exactly one load is expected.
  RunSeconds(10.6);
  EXPECT_EQ(log, (std::vector<std::string>{"banner:loaded"})) << "a hidden banner still refreshes";
  EXPECT_EQ(revenue.size(), 1u);
  network->StopAdViewAutoRefresh(AdFormat::Banner, kUnit);
  log.clear();
  // Longer than two refresh periods, so a timer that was still running would have logged a load.
  RunSeconds(21);
  EXPECT_TRUE(log.empty());
  network->ShowAd(AdFormat::Banner, kUnit);
  RunFrames(1);
  EXPECT_EQ(revenue.size(), 2u) << "the refreshed banner is a new impression when it is shown";
}

TEST_F(AdNetworkTest, ADestroyedViewLoadsNothingMore) {
  MakeInitialised();
  network->CreateAdView(AdFormat::MRec, kUnit, services::AdViewPosition::CenterLeft);
  // Destroyed before a frame has run, so the view's own first load has had no time to report. The
  // later LoadAd finds no view and fails within one frame, without waiting for the latency.
  network->DestroyAdView(AdFormat::MRec, kUnit);
  RunSeconds(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(network->FindView(AdFormat::MRec, kUnit), nullptr);
  network->LoadAd(AdFormat::MRec, kUnit);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"mrec:loadFailed"}));
}

TEST_F(AdNetworkTest, APressOnAShownViewIsTheViewsAndOthersPassThrough) {
  MakeInitialised();
  network->CreateAdView(AdFormat::MRec, kUnit, services::AdViewPosition::CenterLeft);
  RunSeconds(0.6);
  auto rect = SimulatedAdNetwork::ViewRect(AdFormat::MRec, services::AdViewPosition::CenterLeft);
  EXPECT_EQ(rect.w, 300);
  EXPECT_EQ(rect.h, 250);
  EXPECT_EQ(rect.x, 0);
  // The middle of the 300 by 250 view, at offsets 150 and 125. The same point is pressed while the
  // view is hidden and while it is shown, so visibility alone decides who gets the press.
  engine::Vec2 inside{rect.x + 150, rect.y + 125};
  Press(inside);
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0)) << "a hidden view takes no press";
  Release();
  log.clear();
  network->ShowAd(AdFormat::MRec, kUnit);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"mrec:revenue"}));
  log.clear();
  Press(inside);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  Release();
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"mrec:clicked", "mrec:expanded"}));
  RunSeconds(1.1);
  EXPECT_EQ(log.back(), "mrec:collapsed");
  // Far to the right of the view, which spans 0 to 300 in x, so the press goes to the game while
  // the view is still shown.
  Press({900, 360});
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  Release();
}

TEST_F(AdNetworkTest, NotificationsOfADestroyedNetworkAreDropped) {
  MakeInitialised();
  network->LoadAd(AdFormat::Interstitial, kUnit);
  // Stops 0.05 s before the load would report, so the network is destroyed with a notification
  // still pending.
  RunSeconds(0.45);
  network.reset();
  EXPECT_TRUE(log.empty());
  RunSeconds(1);  // the pending load would have reported now
  EXPECT_TRUE(log.empty());
}

}  // namespace
