// The SDK bootstrap in the game scene: one start per run, the dependency
// check and what it turns on, the remote pacing values fetched from a real
// HTTP server on loopback into the ad policy (and what is kept when the fetch
// fails), the throttled and pending paths, push and social handlers, and the
// app-open request on every return to the game.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAd.h"
#include "sdk/ads/CAdMAX.h"
#include "sdk/analytics/AnalyticsRuntime.h"
#include "sdk/bootstrap/BootstrapRuntime.h"
#include "sdk/bootstrap/VelmaroNativeSdkCallbacks.h"
#include "sdk/bootstrap/VelmaroSDK.h"
#include "sdk/bootstrap/VelmaroToolUtil.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/push/LocalPushMessaging.h"
#include "services/remoteconfig/HttpRemoteConfig.h"
#include "services/social/LocalSocial.h"
#include "tests/sdk/analytics_test_support.h"
#include "tests/support/ContentDir.h"
#include "tests/support/LoopbackServer.h"

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using Velmaro::VelmaroSDK;
using Velmaro::Ad::CAd;
using Velmaro::Ad::CAdBase;

namespace {

// The six pacing fields, in the order of the remote keys' table.
struct Pacing {
  // The tests fill this struct by position, so the order matters. These three stand for
  // inads_timeout, reward_timeout and ad_level_number, and PacingNow reads them from AD_Between,
  // AD_Between_Rew and AD_Level.
  int32_t between, betweenRew, level;
  double random;
  int32_t fixAdTime, levelPassTag;
  bool operator==(const Pacing&) const = default;
};
// Lets GoogleTest print the values when a comparison fails. It has to stay in the namespace of
// Pacing to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Pacing& p) {
  return os << "{" << p.between << ", " << p.betweenRew << ", " << p.level << ", " << p.random << ", " << p.fixAdTime
            << ", " << p.levelPassTag << "}";
}
// What the policy holds from its creation until a fetch succeeds, and what it still holds after a
// failed one.
constexpr Pacing kConstructorValues{60, 60, 3, 1.0, 60, 5};
// What a successful fetch yields for keys the server leaves out. It differs from the constructor
// values only in the first three fields, so those tell whether a fetch was applied.
constexpr Pacing kRegisteredDefaults{30, 30, 1, 1.0, 60, 5};

// Runs the bootstrap component against local services. Install registers the services, Bootstrap
// then starts the component, and frames deliver the answers that arrive later. The tests read the
// results from the trace lines, the policy fields and the counters of the services, so Install has
// to come before Bootstrap.
class BootstrapTest : public analytics_test::AnalyticsTest {
 protected:
  // Install overwrites the url with its own argument, so callers that want other timeouts pass an
  // empty string here and the real address to Install.
  static services::RemoteConfigSettings Remote(const std::string& url, std::chrono::milliseconds read = 2000ms) {
    services::RemoteConfigSettings s;
    s.url = url;
    s.connectTimeout = 1000ms;
    s.readTimeout = read;
    return s;
  }
  // The services a run installs, with the remote configuration at url.
  void Install(const std::string& url, services::LocalAnalyticsSettings analytics = {},
               services::RemoteConfigSettings remote = Remote(""), services::LocalPushSettings push = {}) {
    StartNotReady(analytics);
    services::SimulatedAdSettings ads;
    // Without latency the ad network needs no waiting time to start or load, so the tests only
    // have to move the clock for the pacing rules.
    ads.initLatency = 0;
    for (auto& f : ads.formats) f.latency = 0;
    network = std::make_shared<services::SimulatedAdNetwork>(ads);
    Velmaro::Ad::UseMediationService(network);
    remote.url = url;
    config = std::make_shared<services::HttpRemoteConfig>(remote);
    this->push = std::make_shared<services::LocalPushMessaging>(push);
    services::LocalSocialSettings social;
    social.appId = "428571436926553";
    this->social = std::make_shared<services::LocalSocial>(social);
    Velmaro::UseBootstrapServices(config, this->push, this->social);
  }
  // The component starts inside AddComponent: when this returns, the ad policy exists and the
  // social service has been initialised, while the dependency check still needs frames to answer.
  VelmaroSDK* Bootstrap(const std::string& name = "VelmaroSDK") {
    return engine::GameObject::Create(name)->AddComponent<VelmaroSDK>();
  }
  // Frames until a trace line starts with prefix (the answers come from another thread).
  bool WaitForTrace(const std::string& prefix) {
    return RunFramesUntil([&] { return TraceStartingWith(prefix) != nullptr; });
  }
  // The pointer leads into traces, so it is good only until the next line is added or the list is
  // cleared. Searching backwards from position 0 makes this a test of the beginning of the line,
  // not of its whole text.
  const std::string* TraceStartingWith(const std::string& prefix) const {
    for (const auto& t : traces)
      if (t.rfind(prefix, 0) == 0) return &t;
    return nullptr;
  }
  // CAd keeps ownership. A pointer taken here dangles once a test puts another policy into
  // CAd::instance()->ad.
  static CAdBase* Policy() { return CAd::instance()->ad.get(); }
  static Pacing PacingNow() {
    CAdBase* p = Policy();
    return {p->AD_Between, p->AD_Between_Rew, p->AD_Level, p->AD_Random, p->AD_FixAd_Time, p->AD_LevelPassTag};
  }
  // Ends this engine and starts an empty one: a new run with an empty store.
  void FreshEngine() {
    // The fixture gives up its own references before the engine goes. The preferences are then
    // emptied between the two engines, so the second finds nothing that the first stored.
    network.reset();
    config.reset();
    push.reset();
    social.reset();
    local = {};
    engine.reset();
    engine::Prefs::UseMemory();
    engine = std::make_unique<engine::Engine>();
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : local.analytics->Events()) n += e.name == name;
    return n;
  }

  // The fixture shares these with the registered services, so a test can drive them, by delivering
  // a message or opening the overlay, and read their counters while the bootstrap uses them.
  std::shared_ptr<services::SimulatedAdNetwork> network;
  std::shared_ptr<services::HttpRemoteConfig> config;
  std::shared_ptr<services::LocalPushMessaging> push;
  std::shared_ptr<services::LocalSocial> social;
};

TEST_F(BootstrapTest, StartUpCreatesTheAdLayerAtOnceAndTurnsAnalyticsOnWhenTheCheckAnswers) {
  LoopbackServer server(LoopbackServer::Json("{}"));
  Install(server.Url());
  VelmaroSDK* sdk = Bootstrap();
  EXPECT_TRUE(VelmaroSDK::IsVelmaroSDK);
  EXPECT_TRUE(CAd::instance()->isOK);  // created before any service answers
  EXPECT_EQ(PacingNow(), kConstructorValues);
  EXPECT_EQ(sdk->gameObject()->scene(), engine->PersistentScene());
  EXPECT_EQ(social->initCalls(), 1);
  EXPECT_TRUE(Traced("VelmaroSDK Social SDK initialising, app id 428571436926553"));
  EXPECT_FALSE(Velmaro::Analytics::CData::isOK);  // "C_Init" went nowhere
  // Up to here no frame has run, so the checks above cover what starts at once. These frames bring
  // the answer of the dependency check, which turns analytics on.
  RunFrames(2);
  EXPECT_TRUE(Velmaro::Analytics::CData::isOK);
  EXPECT_TRUE(local.analytics->collectionEnabled());
  EXPECT_EQ(local.analytics->sessionTimeout(), std::chrono::seconds(1800));
  // Turning analytics on does not send the earlier event after all: what is reported while isOK is
  // false is dropped, not queued.
  EXPECT_EQ(Count("C_Init"), 0);
  EXPECT_TRUE(Traced("VelmaroSDK Set user properties."));
  EXPECT_TRUE(Traced("VelmaroSDK Push messaging initialised."));
  EXPECT_TRUE(Traced("VelmaroSDK Fetching data..."));
  EXPECT_TRUE(Traced("VelmaroSDK  Start"));
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  EXPECT_TRUE(Traced("VelmaroSDK RemoteConfig configured and ready!"));
  EXPECT_TRUE(Traced("VelmaroSDK  LogTaskCompletion GetTokenAsync completed"));
  EXPECT_TRUE(Traced("VelmaroSDK  LogTaskCompletion RequestPermissionAsync completed"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnTokenReceived: a registration token arrived"));
  EXPECT_TRUE(push->permissionAsked());
  // The arrival of the token is traced, but its value must not appear in any line.
  for (const auto& t : traces) EXPECT_EQ(t.find(push->token()), std::string::npos) << "the token was traced: " << t;
}

TEST_F(BootstrapTest, FetchedValuesOverwriteTheSixFieldsAndARandomOfZeroRefusesEveryPacedRequest) {
  LoopbackServer server(LoopbackServer::Json(
      R"({"inads_timeout": 5, "reward_timeout": 7, "ad_level_number": 2, "ads_random": 0, "fixAd_time": 90,
          "levelPassTag": 4})"));
  Install(server.Url());
  Bootstrap();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  EXPECT_TRUE(Traced("VelmaroSDK Fetch completed successfully!"));
  EXPECT_TRUE(Traced("VelmaroSDK Remote data loaded and ready (last fetch time 2026-03-01 12:00:00)."));
  EXPECT_EQ(PacingNow(), (Pacing{5, 7, 2, 0.0, 90, 4}));
  // Also far beyond the fetched 5 s between ads, so the zero chance is what is left to refuse the
  // requests.
  AdvanceClock(60s);  // the gate of the start is long open
  int closed = 0;
  // The callback runs for a refused request too. The game continues from it, so 20 refusals must
  // give 20 calls.
  for (int i = 0; i < 20; ++i) Policy()->ShowAdAnyway("Game", "GoHome", [&] { ++closed; });
  EXPECT_EQ(closed, 20);
  EXPECT_EQ(Count("C_Ad_Interstitial_Show_CD"), 20);
  EXPECT_EQ(Count("C_Ad_Interstitial_WillDidShow"), 0);
}

TEST_F(BootstrapTest, AnEmptyAnswerGivesTheRegisteredDefaultsAndOnePacedRequestIsEnough) {
  LoopbackServer server(LoopbackServer::Json("{}"));
  Install(server.Url());
  Bootstrap();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  EXPECT_EQ(PacingNow(), kRegisteredDefaults);
  AdvanceClock(10s);  // the gate of the start opens
  // The registered level of 1 lets the first request through, where the constructor value is 3.
  Policy()->ShowAdAnyway("Game", "GoHome", nullptr);
  EXPECT_EQ(Count("C_Ad_Interstitial_WillDidShow"), 1);  // the first request already goes through
}

TEST_F(BootstrapTest, AFailedFetchKeepsTheConstructorValuesAndTheGameRuns) {
  struct Case {
    const char* what;
    LoopbackServer::Handler handler;  // null: no server
    bool unknownReason;               // traced "Fetch failed for unknown reason"
  };
  // The reason is traced as unknown when the server cannot be reached, answers 500 or stays
  // silent. A 200 answer whose body is not a JSON object fails as well, but without that line.
  const Case cases[] = {
      {"no server", nullptr, true},
      {"500", LoopbackServer::Json("{\"inads_timeout\": 5}", 500), true},
      {"garbage", LoopbackServer::Json("<html>inads_timeout=5</html>"), false},
      {"an array", LoopbackServer::Json("[5]"), false},
      {"silence", LoopbackServer::Hang(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<LoopbackServer> server;
    if (c.handler) server = std::make_unique<LoopbackServer>(c.handler);
    // The read timeout of 200 ms keeps the silent server from holding the test for the usual 2 s.
    // A case without a handler gets an address with no server behind it.
    Install(server ? server->Url() : LoopbackServer::ClosedUrl(), {}, Remote("", 200ms));
    Bootstrap();
    const int before = engine::Time::frameCount;
    ASSERT_TRUE(WaitForTrace("VelmaroSDK Fetch encountered an error."));
    EXPECT_GT(engine::Time::frameCount - before, 2);  // frames went on while the fetch was out
    // A few more frames give a late success the chance to show up before the checks that rule it
    // out.
    RunFrames(3);
    EXPECT_EQ(Traced("VelmaroSDK Fetch failed for unknown reason"), c.unknownReason);
    EXPECT_FALSE(TraceStartingWith("VelmaroSDK Remote data loaded"));
    EXPECT_EQ(PacingNow(), kConstructorValues);
    // The lines outlive the engine because the fixture holds them. Left in place, the error line
    // of this case would end the wait of the next one at once.
    traces.clear();
    server.reset();
    FreshEngine();
  }
}

TEST_F(BootstrapTest, NoAddressFailsTheFetchAsWithoutNetwork) {
  // An empty address takes the same way out as an unreachable server: the error is traced and the
  // policy keeps its values.
  Install("");
  Bootstrap();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Fetch encountered an error."));
  EXPECT_TRUE(Traced("VelmaroSDK Fetch failed for unknown reason"));
  EXPECT_EQ(PacingNow(), kConstructorValues);
}

TEST_F(BootstrapTest, ValuesTheFieldsCannotTakeKeepTheFieldAndAreTraced) {
  // Fields are judged one by one. The number too large for 32 bits, the text and the boolean leave
  // their fields at 60, 3 and 60; the missing reward_timeout takes the registered 30; 0.5 and -3
  // are accepted, so a negative whole number is no error.
  LoopbackServer server(LoopbackServer::Json(
      R"({"inads_timeout": 4294967301, "ad_level_number": "two", "ads_random": 0.5, "levelPassTag": -3,
          "fixAd_time": true})"));
  Install(server.Url());
  Bootstrap();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  // 4294967301 would be 5 if cut to 32 bits; a fraction of a chance stays a fraction.
  EXPECT_EQ(PacingNow(), (Pacing{60, 30, 3, 0.5, 60, -3}));
  EXPECT_TRUE(TraceStartingWith("VelmaroSDK DisplayData: \"inads_timeout\" = \"4294967301\" is not a whole number"));
  EXPECT_TRUE(TraceStartingWith("VelmaroSDK DisplayData: \"ad_level_number\" = \"two\""));
  EXPECT_TRUE(TraceStartingWith("VelmaroSDK DisplayData: \"fixAd_time\" = \"true\""));
}

TEST_F(BootstrapTest, AFetchInsideTheThrottleWindowIsTracedWithItsEnd) {
  LoopbackServer server(LoopbackServer::Json(R"({"inads_timeout": 5})"));
  services::RemoteConfigSettings remote = Remote("");
  // One fetch per window of 3600 s. The first runs at 12:00:00 and the second, 120 s later, falls
  // inside, so the traced end is 13:00:00, counted from the first fetch and not from the refused
  // one.
  remote.throttleFetches = 1;
  remote.throttleWindow = 3600s;
  Install(server.Url(), {}, remote);
  VelmaroSDK* sdk = Bootstrap();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  AdvanceClock(120s);
  sdk->FetchDataAsync();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Fetch throttled until "));
  EXPECT_TRUE(Traced("VelmaroSDK Fetch throttled until 2026-03-01 13:00:00"));
  // The throttled fetch is refused locally and does not reach the server.
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(PacingNow().between, 5);  // the values of the first fetch stay
}

TEST_F(BootstrapTest, AFetchThatEndsWhileALaterOneRunsIsTracedAsPending) {
  // Each request waits for its own go from the test.
  std::promise<void> goFirst, goSecond;
  std::shared_future<void> first = goFirst.get_future().share(), second = goSecond.get_future().share();
  // The count already includes the current request, so the first one sees 1 and waits for goFirst.
  // The limit of 10 s lets the server thread finish even if the test stops early. The futures are
  // captured by reference and declared before the server, so they outlive it.
  LoopbackServer server([&](LoopbackServer& s, const httplib::Request&, httplib::Response& res) {
    (s.requests() == 1 ? first : second).wait_for(10s);
    res.set_content(R"({"inads_timeout": 5})", "application/json");
  });
  Install(server.Url());
  VelmaroSDK* sdk = Bootstrap();
  // The first request has to be at the server before it is released; otherwise the loop below
  // could find nothing in flight and end too soon.
  ASSERT_TRUE(RunFramesUntil([&] { return server.requests() == 1; }));
  goFirst.set_value();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (config->RequestsInFlight() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);  // answered: the outcome waits for the next frame
  // Started before any frame has delivered the first outcome. The next frame then finds a
  // completed fetch with a later one still running, which is the pending case.
  sdk->FetchDataAsync();
  RunFrames(1);
  EXPECT_TRUE(Traced("VelmaroSDK Fetch completed successfully!"));
  EXPECT_TRUE(Traced("VelmaroSDK Latest Fetch call still pending."));
  // The first answer carried 5, yet nothing is applied while the later fetch is open. The value
  // arrives with the second outcome.
  EXPECT_EQ(PacingNow(), kConstructorValues);
  goSecond.set_value();
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  EXPECT_EQ(PacingNow().between, 5);
}

TEST_F(BootstrapTest, ASecondBootstrapObjectDestroysItselfAndStartsNothingTwice) {
  LoopbackServer server(LoopbackServer::Json("{}"));
  Install(server.Url());
  VelmaroSDK* first = Bootstrap();
  CAdBase* policy = Policy();
  // A handle turns false when its object is destroyed, where a plain pointer would dangle. It is
  // taken before AddComponent because the object destroys itself inside that call.
  engine::Handle<engine::GameObject> second = engine::GameObject::Create("VelmaroSDK");
  second->AddComponent<VelmaroSDK>();
  EXPECT_FALSE(second);  // gone at once
  ASSERT_TRUE(WaitForTrace("VelmaroSDK Remote data loaded and ready"));
  RunFrames(5);
  // The same pointer shows that the second component did not replace the ad policy and its pacing
  // state.
  EXPECT_EQ(Policy(), policy);
  EXPECT_EQ(social->initCalls(), 1);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(push->subscribers(), 2u);  // one message and one token subscription
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "VelmaroSDK Fetching data..."), 1);
  EXPECT_TRUE(engine::Handle<VelmaroSDK>(first));
}

TEST_F(BootstrapTest, LoadingTheStartSceneAgainKeepsTheFirstBootstrapOnly) {
  testsupport::ContentDir content("bootstrap");
  content.CopyFromContent("config");  // the ad accounts
  content.Write("Scenes/Start.json", R"({"name": "Start", "objects": [
      {"name": "VelmaroSDK", "components": [{"type": "Velmaro.VelmaroSDK"}]},
      {"name": "VelmaroToolUtil", "components": [{"type": "Velmaro.VelmaroToolUtil"}]}]})");
  Install("");
  engine::SceneManager::LoadSceneNow("Start");
  // The first objects survive the scene change, and the second load brings another copy of both.
  // Those copies have to remove themselves, leaving one of each.
  engine::SceneManager::LoadSceneNow("Start");
  RunFrames(3);
  int bootstraps = 0, tools = 0;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    bootstraps += go->GetComponent<VelmaroSDK>() != nullptr;
    tools += go->GetComponent<Velmaro::VelmaroToolUtil>() != nullptr;
  });
  EXPECT_EQ(bootstraps, 1);
  EXPECT_EQ(tools, 1);
  EXPECT_EQ(social->initCalls(), 1);
}

TEST_F(BootstrapTest, AFailedDependencyCheckLeavesAnalyticsOffAndAdsWorking) {
  LoopbackServer server(LoopbackServer::Json(R"({"inads_timeout": 5})"));
  services::LocalAnalyticsSettings analytics;
  // Everything that follows the check depends on its success: analytics, push subscriptions and
  // the remote fetch. The ad layer is created before the check, so it works without it.
  analytics.dependencyStatus = services::DependencyStatus::UnavailableMissing;
  Install(server.Url(), analytics);
  Bootstrap();
  // Ten frames are ample next to the two that a successful start needs, so what is missing below
  // is not merely late.
  RunFrames(10);
  EXPECT_FALSE(Velmaro::Analytics::CData::isOK);
  EXPECT_TRUE(local.analytics->Events().empty());
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(push->subscribers(), 0u);
  EXPECT_FALSE(Traced("VelmaroSDK Fetching data..."));
  EXPECT_EQ(PacingNow(), kConstructorValues);
  bool closed = false;
  // Asked for directly and without moving the clock, unlike the ShowAdAnyway requests in the tests
  // above.
  Policy()->ShowInterstitialAd("TY_WinPanel", "GoHome", [&] { closed = true; });
  ASSERT_TRUE(network->showing());
  EXPECT_EQ(network->showing()->format, services::AdFormat::Interstitial);
  RunSeconds(6);  // a headless interstitial closes itself after 5 s
  EXPECT_TRUE(closed);
}

// Counts the app-open requests the bootstrap makes.
class AppOpenCounter : public CAdBase {
 public:
  int asked = 0;
  // Replaces the real request, so the count grows on every call, whether or not an ad is ready or
  // the pacing would allow one.
  void ShowAppOpenAdIfReady() override { ++asked; }
};

TEST_F(BootstrapTest, EveryResumeAsksForTheAppOpenAdAndNoPauseDoes) {
  Install("");
  Bootstrap();
  RunFrames(3);
  auto counter = std::make_unique<AppOpenCounter>();
  // Kept before the move, since counter is null afterwards. CAd owns the object from then on, and
  // the policy it held before is destroyed.
  AppOpenCounter* c = counter.get();
  CAd::instance()->ad = std::move(counter);
  // Three resumes give three requests. The two resumes in a row both count, so no pause is needed
  // in between, and the closing pause adds nothing.
  RunScript("pause\nresume\npause\nresume\nresume\npause\n");
  EXPECT_EQ(c->asked, 3);
}

TEST_F(BootstrapTest, ReturningToTheGameShowsAReadyAppOpenAdOnceTheGateIsOpen) {
  Install("");
  Bootstrap();  // the adapter's first app-open attempt only starts the first load
  RunFrames(5);
  // The cast holds because the bootstrap installed this adapter and the test has not replaced it.
  const std::string unit = static_cast<Velmaro::Ad::CAdMAX*>(Policy())->AppOpenAdUnitId;
  // Confirms that the ad is loaded, so when nothing shows on the first return, the gate is the
  // reason and not a missing ad.
  ASSERT_TRUE(network->IsAdReady(services::AdFormat::AppOpen, unit));
  engine->ApplicationPause(false);  // the gate of the start is still shut: nothing
  EXPECT_FALSE(network->showing());
  AdvanceClock(10s);
  // Going to the background shows nothing even though the gate is open and the ad is ready. The
  // return that follows does.
  engine->ApplicationPause(true);
  EXPECT_FALSE(network->showing());
  engine->ApplicationPause(false);
  ASSERT_TRUE(network->showing());
  EXPECT_EQ(network->showing()->format, services::AdFormat::AppOpen);
}

TEST_F(BootstrapTest, PushMessagesAndTheSocialOverlayAreTraced) {
  Install("");
  services::PushMessage m;
  m.from = "campaign-7";
  m.notification = {"Come back", "New levels wait", "news"};
  m.link = "https://example.org/levels";
  m.data = {{"world", "3"}, {"promo", "spring"}};
  // Delivered before anything subscribes. The service keeps the message and hands it over once the
  // bootstrap has subscribed.
  push->Deliver(m);
  Bootstrap();
  RunFrames(6);
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived from: campaign-7"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived title: Come back"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived body: New levels wait"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived channel id: news"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived link: https://example.org/levels"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived  world: 3"));
  EXPECT_TRUE(Traced("VelmaroSDK  OnMessageReceived  promo: spring"));
  EXPECT_EQ(PacingNow(), kConstructorValues);  // a message changes nothing
  // The traced value is the opposite of the argument: an open overlay hides the game, so true
  // gives "False".
  social->ShowOverlay(true);
  social->ShowOverlay(false);
  RunFrames(2);
  EXPECT_TRUE(Traced("VelmaroSDK Is game shown: False"));
  EXPECT_TRUE(Traced("VelmaroSDK Is game shown: True"));
}

TEST_F(BootstrapTest, AFailedTokenRequestIsTracedWithThePushErrorCode) {
  services::LocalPushSettings push;
  // The code becomes part of the line, as "Error.2: " before the message. The permission request
  // is a task of its own and still completes.
  push.tokenError = services::TaskError{"the device has no network", 2};
  Install("", {}, Remote(""), push);
  Bootstrap();
  RunFrames(6);
  EXPECT_TRUE(Traced("VelmaroSDK  LogTaskCompletion GetTokenAsync encounted an error."));
  EXPECT_TRUE(Traced("Error.2: the device has no network"));
  EXPECT_TRUE(Traced("VelmaroSDK  LogTaskCompletion RequestPermissionAsync completed"));
}

TEST_F(BootstrapTest, LogTaskCompletionSaysHowATaskEnded) {
  Install("");
  VelmaroSDK* sdk = Bootstrap();
  struct Case {
    services::TaskResult task;
    bool result;
    std::vector<std::string> lines;
  };
  // An error without a code is traced as its bare message, and one with a code gets the "Error.17:
  // " prefix. Both appear in order after the headline.
  services::TaskResult two{services::TaskStatus::Faulted, {{"first", std::nullopt}, {"second", 17}}};
  // The result is true only for a completed task. One that is still running gives false and leaves
  // no line at all.
  const Case cases[] = {
      {services::TaskResult::Completed(), true, {"VelmaroSDK  LogTaskCompletion Op completed"}},
      {services::TaskResult::Canceled(), false, {"VelmaroSDK  LogTaskCompletion Op canceled."}},
      {two, false, {"VelmaroSDK  LogTaskCompletion Op encounted an error.", "first", "Error.17: second"}},
      {{services::TaskStatus::Running, {}}, false, {}},
  };
  for (const Case& c : cases) {
    // The whole list is compared below, so lines from the start-up or from the case before have to
    // go first.
    traces.clear();
    EXPECT_EQ(sdk->LogTaskCompletion(c.task, "Op"), c.result);
    EXPECT_EQ(traces, c.lines);
  }
}

TEST_F(BootstrapTest, TheNativeCallbackReceiverIsOneInertObject) {
  Velmaro::VelmaroNativeSdk::init();
  // The second call must find the receiver of the first and leave it as the single one.
  Velmaro::VelmaroNativeSdk::init();
  int receivers = 0;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    if (auto* r = go->GetComponent<Velmaro::VelmaroNativeSdkCallbacks>()) {
      ++receivers;
      EXPECT_EQ(go->name, "VelmaroNativeSdkCallbacks");
      EXPECT_EQ(go->scene(), engine->PersistentScene());
      r->ForwardEvent(R"({"event": "InterstitialAdClose"})");
    }
  });
  EXPECT_EQ(receivers, 1);
  EXPECT_EQ(Velmaro::VelmaroNativeSdkCallbacks::kNativeEvents.size(), 18u);
}

}  // namespace
