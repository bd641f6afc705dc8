// The remote configuration client: the response parser and its verdicts,
// typed values, the settings file, and fetches against a real HTTP server on
// loopback (success, empty object, errors, garbage, silence, throttling,
// pending fetches, cache expiration), all answered on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/Serialization.h"
#include "services/remoteconfig/HttpRemoteConfig.h"
#include "services/remoteconfig/RemoteConfigResponse.h"
#include "services/remoteconfig/RemoteConfigServe.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

using namespace services;
using namespace std::chrono_literals;
using testsupport::LoopbackServer;

namespace {

TEST(RemoteConfigBody, ParsesAnObjectOfValuesIntoTexts) {
  ParsedConfig p = ParseRemoteConfigBody(
      R"({"inads_timeout": 5, "ads_random": 0.5, "name": "blue", "on": true, "none": null, "list": [1, 2],
          "big": 4294967301})");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.values.at("inads_timeout"), "5");
  EXPECT_EQ(p.values.at("ads_random"), "0.5");
  EXPECT_EQ(p.values.at("name"), "blue");
  EXPECT_EQ(p.values.at("on"), "true");
  EXPECT_EQ(p.values.at("none"), "null");
  EXPECT_EQ(p.values.at("list"), "[1,2]");
  EXPECT_EQ(p.values.at("big"), "4294967301");
  EXPECT_TRUE(ParseRemoteConfigBody("{}").ok);
}

TEST(RemoteConfigBody, RefusesWhatIsNotOneJsonObject) {
  struct Case {
    std::string body, reason;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"<html>Bad gateway</html>", "not valid JSON"},
      {"{\"a\": 1", "not valid JSON"},
      {"{\"a\": 1} trailing", "not valid JSON"},
      {"[1, 2]", "not a JSON object but array"},
      {"42", "not a JSON object but number"},
      {"\"text\"", "not a JSON object but string"},
      {std::string(200, '[') + std::string(200, ']'), "nested deeper"},
      {"{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", "nested deeper"},
      {std::string("{\"a\": \"\0\"}", 10), "not valid JSON"},
  };
  for (const Case& c : cases) {
    ParsedConfig p = ParseRemoteConfigBody(c.body);
    EXPECT_FALSE(p.ok) << c.body;
    EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.body << " -> " << p.error;
  }
}

TEST(RemoteConfigReply, StatusAndBodyDecideTheOutcome) {
  struct Case {
    HttpReply reply;
    FetchFailureReason failure;
    long long retryAfter;
  };
  auto status = [](int code, std::string body = "{}", std::optional<std::string> retry = std::nullopt) {
    HttpReply r;
    r.status = code;
    r.body = std::move(body);
    r.retryAfter = std::move(retry);
    return r;
  };
  HttpReply silent;
  silent.transportError = "Read";
  HttpReply huge = status(200);
  huge.bodyTooLarge = true;
  const Case cases[] = {
      {status(200, R"({"a": 1})"), FetchFailureReason::None, 0},
      {status(204, ""), FetchFailureReason::Invalid, 0},
      {status(200, "garbage"), FetchFailureReason::Invalid, 0},
      {huge, FetchFailureReason::Invalid, 0},
      {status(500), FetchFailureReason::Error, 0},
      {status(404), FetchFailureReason::Error, 0},
      {status(301), FetchFailureReason::Error, 0},
      {silent, FetchFailureReason::Error, 0},
      {status(429, "", "120"), FetchFailureReason::Throttled, 120},
      {status(429), FetchFailureReason::Throttled, 60},
      {status(429, "", "Wed, 21 Oct 2026 07:28:00 GMT"), FetchFailureReason::Throttled, 60},
      {status(429, "", "-3"), FetchFailureReason::Throttled, 60},
      {status(429, "", "99999999"), FetchFailureReason::Throttled, 24 * 3600},
  };
  for (const Case& c : cases) {
    FetchOutcome o = ClassifyReply(c.reply);
    EXPECT_EQ(o.failure, c.failure) << c.reply.status << " " << c.reply.body;
    EXPECT_EQ(o.retryAfter.count(), c.retryAfter) << c.reply.status;
    EXPECT_EQ(o.problem.empty(), c.failure == FetchFailureReason::None) << o.problem;
  }
  EXPECT_EQ(ClassifyReply(status(200, R"({"a": 1})")).values.at("a"), "1");
}

TEST(RemoteConfigValue, ReadsOnlyWhatFitsTheType) {
  struct Case {
    std::string text;
    std::optional<int64_t> asLong;
    std::optional<double> asDouble;
    std::optional<bool> asBool;
  };
  const Case cases[] = {
      {"30", 30, 30.0, std::nullopt},
      {"-5", -5, -5.0, std::nullopt},
      {"0", 0, 0.0, false},
      {"1", 1, 1.0, true},
      {"4294967301", 4294967301LL, 4294967301.0, std::nullopt},
      {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},
      {"0.5", std::nullopt, 0.5, std::nullopt},
      {"1e3", std::nullopt, 1000.0, std::nullopt},
      {"30 ", std::nullopt, std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt, std::nullopt},
      {"TRUE", std::nullopt, std::nullopt, true},
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ConfigValue v(c.text, ValueSource::Remote);
    EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
    EXPECT_EQ(v.DoubleValue(), c.asDouble) << c.text;
    EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
    EXPECT_EQ(v.StringValue(), c.text);
  }
}

TEST(RemoteConfigUrl, SplitsHttpAddressesAndRefusesTheRest) {
  struct Case {
    std::string url;
    bool ok;
    std::string base, path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765/config.json", true, "http://127.0.0.1:8765", "/config.json"},
      {"http://127.0.0.1:8765", true, "http://127.0.0.1:8765", "/"},
      {"https://config.example.org/a/b?x=1#top", true, "https://config.example.org", "/a/b?x=1"},
      {"http://host?x=1", true, "http://host", "/?x=1"},
      {"ftp://host/file", false, "", ""},
      {"http://", false, "", ""},
      {"http://user:secret@host/", false, "", ""},
      {"http://host/a b", false, "", ""},
      {"http://host/a\r\nX-Injected: 1", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string base, path;
    EXPECT_EQ(SplitConfigUrl(c.url, base, path), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(base, c.base) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

TEST(RemoteConfigSettingsFile, ReadsMembersAndNamesTheBadOne) {
  const std::string file = "config/remote.json";
  RemoteConfigSettings s = RemoteConfigSettings::FromJson(
      R"({"url": "http://127.0.0.1:9000/c", "connect_timeout_s": 0.25, "read_timeout_s": 2,
          "throttle_fetches": 3, "throttle_window_s": 600})", file);
  EXPECT_EQ(s.url, "http://127.0.0.1:9000/c");
  EXPECT_EQ(s.connectTimeout, 250ms);
  EXPECT_EQ(s.readTimeout, 2000ms);
  EXPECT_EQ(s.throttleFetches, 3);
  EXPECT_EQ(s.throttleWindow, 600s);
  EXPECT_EQ(RemoteConfigSettings::FromJson("{}", file).url, "");
  EXPECT_EQ(RemoteConfigSettings::FromJson("{}", file).readTimeout, 5000ms);
  for (const char* bad : {R"({"url": 5})", R"({"url": "gopher://x"})", R"({"read_timeout_s": 0})",
                          R"({"throttle_fetches": 1.5})", "[1]", "{"}) {
    try {
      RemoteConfigSettings::FromJson(bad, file);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("remote.json"), std::string::npos) << e.what();
    }
  }
}

class ShippedSettingsTest : public testsupport::EngineFixture {};

TEST_F(ShippedSettingsTest, TheGameShipsWithoutAnAddressAndWithTheDefaultLimits) {
  RemoteConfigSettings s = RemoteConfigSettings::Load();
  EXPECT_EQ(s.url, "");  // no server of ours exists: a fetch fails as without network
  EXPECT_EQ(s.connectTimeout, 3000ms);
  EXPECT_EQ(s.readTimeout, 5000ms);
  EXPECT_EQ(s.throttleFetches, 5);
}

class RemoteConfigFetchTest : public testsupport::EngineFixture {
 protected:
  std::unique_ptr<HttpRemoteConfig> Client(const std::string& url, std::chrono::milliseconds readTimeout = 2000ms) {
    RemoteConfigSettings s;
    s.url = url;
    s.connectTimeout = 1000ms;
    s.readTimeout = readTimeout;
    return std::make_unique<HttpRemoteConfig>(s);
  }
  // Fetches with cache expiration zero and waits for the continuation.
  std::optional<TaskResult> Fetch(HttpRemoteConfig& c, std::chrono::seconds expiration = 0s) {
    std::optional<TaskResult> result;
    c.FetchAsync(expiration, [&](TaskResult r) { result = r; });
    EXPECT_TRUE(RunFramesUntil([&] { return result.has_value(); })) << "the fetch never ended";
    return result;
  }
  void Activate(HttpRemoteConfig& c, bool expectActivated) {
    std::optional<bool> activated;
    c.ActivateAsync([&](TaskResult r, bool a) {
      EXPECT_TRUE(r.IsCompleted());
      activated = a;
    });
    ASSERT_TRUE(RunFramesUntil([&] { return activated.has_value(); }));
    EXPECT_EQ(*activated, expectActivated);
  }
};

TEST_F(RemoteConfigFetchTest, FetchedValuesTakeEffectOnlyWhenActivated) {
  LoopbackServer server(LoopbackServer::Json(R"({"inads_timeout": 5, "ad_level_number": "1"})"));
  auto c = Client(server.Url());
  c->SetDefaultsAsync({{"inads_timeout", int64_t{30}}, {"levelPassTag", int64_t{5}}, {"ads_random", 1.0}}, nullptr);
  EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 30);  // defaults are in force at once
  EXPECT_EQ(c->GetValue("inads_timeout").source(), ValueSource::Default);
  AdvanceClock(5s);
  auto r = Fetch(*c);
  ASSERT_TRUE(r && r->IsCompleted());
  ConfigInfo info = c->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(engine::Clock::FormatLocal(info.fetchTime), "2026-03-01 12:00:05");
  EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 30);  // fetched, not yet active
  Activate(*c, true);
  EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 5);
  EXPECT_EQ(c->GetValue("inads_timeout").source(), ValueSource::Remote);
  EXPECT_EQ(c->GetValue("ad_level_number").LongValue(), 1);
  EXPECT_EQ(c->GetValue("levelPassTag").LongValue(), 5);  // not sent: the default
  EXPECT_EQ(c->GetValue("ads_random").DoubleValue(), 1.0);
  EXPECT_EQ(c->GetValue("unknown").source(), ValueSource::Static);
  Activate(*c, false);  // nothing new
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteConfigFetchTest, FailedFetchesFaultAndSayWhy) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<LoopbackServer>()> server;
    FetchFailureReason reason;
  };
  const Case cases[] = {
      {"no server", [] { return nullptr; }, FetchFailureReason::Error},
      {"500", [] { return std::make_unique<LoopbackServer>(LoopbackServer::Json("{}", 500)); }, FetchFailureReason::Error},
      {"garbage", [] { return std::make_unique<LoopbackServer>(LoopbackServer::Json("\x89PNG garbage")); },
       FetchFailureReason::Invalid},
      {"an array", [] { return std::make_unique<LoopbackServer>(LoopbackServer::Json("[1,2,3]")); },
       FetchFailureReason::Invalid},
      {"silence", [] { return std::make_unique<LoopbackServer>(LoopbackServer::Hang()); }, FetchFailureReason::Error},
  };
  for (const Case& k : cases) {
    auto server = k.server();
    auto c = Client(server ? server->Url() : LoopbackServer::ClosedUrl(), 200ms);
    c->SetDefaultsAsync({{"inads_timeout", int64_t{30}}}, nullptr);
    auto r = Fetch(*c);
    ASSERT_TRUE(r) << k.what;
    EXPECT_TRUE(r->IsFaulted()) << k.what;
    ASSERT_FALSE(r->errors.empty()) << k.what;
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure) << k.what;
    EXPECT_EQ(c->Info().lastFetchFailureReason, k.reason) << k.what;
    Activate(*c, false);
    EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 30) << k.what;
  }
}

TEST_F(RemoteConfigFetchTest, NoAddressFailsWithAnErrorOnALaterFrame) {
  auto c = Client("");
  bool called = false;
  c->FetchAsync(0s, [&](TaskResult r) {
    called = true;
    EXPECT_TRUE(r.IsFaulted());
  });
  EXPECT_FALSE(called);  // never inside the call
  RunFrames(1);
  EXPECT_TRUE(called);
  EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigFetchTest, AHungServerNeverHoldsUpAFrame) {
  LoopbackServer server(LoopbackServer::Hang());
  auto c = Client(server.Url(), 10000ms);
  std::optional<TaskResult> result;
  c->FetchAsync(0s, [&](TaskResult r) { result = r; });
  RunFrames(60);  // a second of game while the server says nothing
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(c->RequestsInFlight(), 1);
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Pending);
  server.Release();
  ASSERT_TRUE(RunFramesUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->IsFaulted());  // it answered 503 in the end
}

TEST_F(RemoteConfigFetchTest, DestroyingTheClientStopsARequestInFlightAtOnce) {
  LoopbackServer server(LoopbackServer::Hang());
  auto c = Client(server.Url(), 60000ms);
  bool called = false;
  c->FetchAsync(0s, [&](TaskResult) { called = true; });
  ASSERT_TRUE(RunFramesUntil([&] { return server.requests() == 1; }));
  const auto before = std::chrono::steady_clock::now();
  c.reset();  // would wait a minute for the read timeout if the socket were not shut
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  RunFrames(3);
  EXPECT_FALSE(called);
}

TEST_F(RemoteConfigFetchTest, FetchesBeyondTheLimitAreThrottledUntilTheWindowEnds) {
  LoopbackServer server(LoopbackServer::Json(R"({"a": 1})"));
  RemoteConfigSettings s;
  s.url = server.Url();
  s.throttleFetches = 2;
  s.throttleWindow = 3600s;
  HttpRemoteConfig c(s);
  ASSERT_TRUE(Fetch(c)->IsCompleted());
  AdvanceClock(60s);
  ASSERT_TRUE(Fetch(c)->IsCompleted());
  auto r = Fetch(c);
  EXPECT_TRUE(r->IsFaulted());
  ConfigInfo info = c.Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(engine::Clock::FormatLocal(info.throttledEndTime), "2026-03-01 13:00:00");
  EXPECT_EQ(server.requests(), 2);  // the throttled fetch asked nobody
  AdvanceClock(3540s);              // the first fetch leaves the window
  EXPECT_TRUE(Fetch(c)->IsCompleted());
  EXPECT_EQ(server.requests(), 3);
}

TEST_F(RemoteConfigFetchTest, AServerThatAnswers429ThrottlesForItsRetryAfter) {
  LoopbackServer server([](LoopbackServer&, const httplib::Request&, httplib::Response& res) {
    res.status = 429;
    res.set_header("Retry-After", "90");
  });
  auto c = Client(server.Url());
  EXPECT_TRUE(Fetch(*c)->IsFaulted());
  EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(engine::Clock::FormatLocal(c->Info().throttledEndTime), "2026-03-01 12:01:30");
  AdvanceClock(30s);
  EXPECT_TRUE(Fetch(*c)->IsFaulted());
  EXPECT_EQ(server.requests(), 1);
  AdvanceClock(60s);
  Fetch(*c);
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigFetchTest, AFetchThatEndsWhileALaterOneRunsLeavesTheStatusPending) {
  // The first request is answered at once, the second waits for the test.
  LoopbackServer server([](LoopbackServer& s, const httplib::Request&, httplib::Response& res) {
    if (s.requests() > 1) s.WaitForRelease();
    res.set_content(s.requests() > 1 ? R"({"a": 2})" : R"({"a": 1})", "application/json");
  });
  auto c = Client(server.Url());
  std::optional<TaskResult> first, second;
  c->FetchAsync(0s, [&](TaskResult r) { first = r; });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (c->RequestsInFlight() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);  // the answer is on its way to the main thread
  c->FetchAsync(0s, [&](TaskResult r) { second = r; });
  ASSERT_TRUE(RunFramesUntil([&] { return first.has_value(); }));
  EXPECT_TRUE(first->IsCompleted());
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Pending);
  server.Release();
  ASSERT_TRUE(RunFramesUntil([&] { return second.has_value(); }));
  EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
  Activate(*c, true);
  EXPECT_EQ(c->GetValue("a").LongValue(), 2);
}

TEST_F(RemoteConfigFetchTest, RecentValuesAnswerAFetchWithACacheExpiration) {
  LoopbackServer server(LoopbackServer::Json(R"({"a": 1})"));
  auto c = Client(server.Url());
  ASSERT_TRUE(Fetch(*c)->IsCompleted());
  AdvanceClock(100s);
  EXPECT_TRUE(Fetch(*c, 600s)->IsCompleted());
  EXPECT_EQ(server.requests(), 1);  // younger than ten minutes: no request
  AdvanceClock(600s);
  EXPECT_TRUE(Fetch(*c, 600s)->IsCompleted());
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigFetchTest, TheServeCommandServesTheFileAsItIsNow) {
  testsupport::TempDir dir;
  const std::string file = dir / "pacing.json";
  std::ofstream(file) << R"({"inads_timeout": 5})";
  ConfigFileServer server(file);
  const int port = server.Bind(0);
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.Serve(); });
  auto c = Client("http://127.0.0.1:" + std::to_string(port) + "/");
  ASSERT_TRUE(Fetch(*c)->IsCompleted());
  Activate(*c, true);
  EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 5);
  std::ofstream(file, std::ios::trunc) << R"({"inads_timeout": 7})";  // edited while serving
  ASSERT_TRUE(Fetch(*c)->IsCompleted());
  Activate(*c, true);
  EXPECT_EQ(c->GetValue("inads_timeout").LongValue(), 7);
  std::filesystem::remove(file);
  EXPECT_TRUE(Fetch(*c)->IsFaulted());  // 500: the file is gone
  EXPECT_EQ(server.requests(), 3);
  server.Stop();
  serving.join();
}

TEST(RemoteConfigServeCommand, RefusesAFileItCannotRead) {
  std::ostringstream out, err;
  EXPECT_EQ(RunRemoteConfigServe("no/such/file.json", 0, out, err), 2);
  EXPECT_NE(err.str().find("no/such/file.json"), std::string::npos);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
