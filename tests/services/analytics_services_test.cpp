// The local analytics and attribution services: the event line format, the
// shared sequence and files of a data folder, the simulated dependency check,
// and the `glassfall analytics` listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "services/analytics/AnalyticsCommand.h"
#include "services/analytics/EventJournal.h"
#include "services/analytics/EventRecord.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/attribution/LocalAttribution.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace services;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(EventLines, FormatOfEveryParameterType) {
  EventRecord r;
  r.seq = 7;
  r.sink = "analytics";
  r.time = "2026-03-01 12:00:00";
  r.name = "C_Game_Level_End";
  r.params = {{"gameType", std::string("1")}, {"n", int32_t{-4}}, {"result", int64_t{1}}, {"x", 0.5}, {"w", 2.0}};
  const std::string line = FormatLine(r);
  EXPECT_EQ(line,
            "{\"seq\":7,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"C_Game_Level_End\","
            "\"params\":[{\"name\":\"gameType\",\"type\":\"string\",\"value\":\"1\"},"
            "{\"name\":\"n\",\"type\":\"int\",\"value\":-4},"
            "{\"name\":\"result\",\"type\":\"long\",\"value\":1},"
            "{\"name\":\"x\",\"type\":\"double\",\"value\":0.5},"
            "{\"name\":\"w\",\"type\":\"double\",\"value\":2.0}]}");
  EventRecord back;
  std::string error;
  ASSERT_TRUE(ParseLine(line, back, error)) << error;
  EXPECT_EQ(back, r);
  EXPECT_EQ(back.params[1].type(), ParamType::Int);
  EXPECT_EQ(back.params[2].type(), ParamType::Long);
  EXPECT_EQ(back.params[4].type(), ParamType::Double);
}

TEST(EventLines, TextsAreEscaped) {
  EventRecord r{1, "attribution", "2026-03-01 12:00:00", "quote\" and \\ and \n", {{"k\"", std::string("\t")}}};
  EventRecord back;
  std::string error;
  ASSERT_TRUE(ParseLine(FormatLine(r), back, error)) << error;
  EXPECT_EQ(back, r);
  EXPECT_EQ(FormatLine(r).find('\n'), std::string::npos);
}

TEST(EventLines, MalformedLinesAreRejectedWithAReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"{\"seq\":1,\"sink\":\"analytics\"", "not valid JSON"},
      {"{\"seq\":9223372036854775807,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[]}",
       "\"seq\" 9223372036854775807 is outside 0..9007199254740992"},
      {"{\"seq\":18446744073709551615,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[]}",
       "\"seq\" 18446744073709551615 is outside 0..9007199254740992"},
      {"{\"seq\":-4,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[]}", "\"seq\" -4 is outside 0..9007199254740992"},
      {"[1]", "not a JSON object"},
      {"{\"sink\":\"analytics\",\"time\":\"t\",\"name\":\"n\",\"params\":[]}", "no integer \"seq\""},
      {"{\"seq\":1,\"sink\":\"analytics\",\"time\":\"t\",\"params\":[]}", "no text \"name\""},
      {"{\"seq\":1,\"sink\":\"analytics\",\"time\":\"t\",\"name\":\"n\"}", "no \"params\" array"},
      {"{\"seq\":1,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[{\"name\":\"p\",\"type\":\"int\","
       "\"value\":3000000000}]}",
       "parameter \"p\" of type int needs a 32-bit integer value"},
      {"{\"seq\":1,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[{\"name\":\"p\",\"type\":\"bool\","
       "\"value\":true}]}",
       "parameter \"p\" has the unknown type \"bool\""},
      {"{\"seq\":1,\"sink\":\"a\",\"time\":\"t\",\"name\":\"n\",\"params\":[{\"name\":\"p\",\"type\":\"string\","
       "\"value\":1}]}",
       "parameter \"p\" of type string needs a text value"},
  };
  for (const Case& c : cases) {
    EventRecord r;
    std::string error;
    EXPECT_FALSE(ParseLine(c.line, r, error)) << c.line;
    EXPECT_EQ(error, c.reason) << c.line;
  }
}

class LocalServicesTest : public testsupport::EngineFixture {};

TEST_F(LocalServicesTest, OneSequenceOrdersBothSinksAndGoesOnInTheNextRun) {
  testsupport::TempDir dir;
  {
    auto journal = std::make_shared<EventJournal>(dir.path());
    LocalAnalytics analytics(journal);
    LocalAttribution attribution(journal);
    analytics.LogEvent("C_Init", {});
    attribution.TrackEvent(AttributionEvent("tok000000001"));
    AdvanceClock(std::chrono::seconds(5));
    analytics.LogEvent("C_Play", {{"p", int32_t{1}}});
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[0].seq, 1);
    EXPECT_EQ(attribution.Events()[0].seq, 2);
    EXPECT_EQ(analytics.Events()[1].seq, 3);
    EXPECT_EQ(analytics.Events()[1].time, "2026-03-01 12:00:05");
    EXPECT_EQ(journal->NextSeq(), 4);
  }
  EXPECT_EQ(ReadFile(dir / "analytics.jsonl"),
            "{\"seq\":1,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"C_Init\",\"params\":[]}\n"
            "{\"seq\":3,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:05\",\"name\":\"C_Play\","
            "\"params\":[{\"name\":\"p\",\"type\":\"int\",\"value\":1}]}\n");
  EXPECT_EQ(ReadFile(dir / "attribution.jsonl"),
            "{\"seq\":2,\"sink\":\"attribution\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"tok000000001\","
            "\"params\":[]}\n");

  auto next = std::make_shared<EventJournal>(dir.path());
  EXPECT_EQ(next->Append("attribution", "again", {}).seq, 4);
}

TEST_F(LocalServicesTest, ALineCutShortByACrashDoesNotSwallowTheNextEvent) {
  testsupport::TempDir dir;
  WriteFile(dir / "analytics.jsonl",
            "{\"seq\":1,\"sink\":\"analytics\",\"time\":\"2026-03-01 11:00:00\",\"name\":\"a\",\"params\":[]}\n"
            "{\"seq\":2,\"sink\":\"analy");
  auto journal = std::make_shared<EventJournal>(dir.path());
  LocalAnalytics analytics(journal);
  analytics.LogEvent("b", {});
  // The number the cut line had been given is not used again.
  EXPECT_EQ(analytics.Events()[0].seq, 3);
  auto contents = EventJournal::ReadFolder(dir.path());
  ASSERT_EQ(contents.records.size(), 2u);
  EXPECT_EQ(contents.records[1].name, "b");
  EXPECT_EQ(contents.errors, std::vector<std::string>{"analytics.jsonl:2: not valid JSON"});
}

TEST_F(LocalServicesTest, ASequenceNumberNearTheEndOfItsRangeNeitherOverflowsNorIsTakenUp) {
  testsupport::TempDir dir;
  WriteFile(dir / "analytics.jsonl",
            "{\"seq\":7,\"sink\":\"analytics\",\"time\":\"2026-03-01 11:00:00\",\"name\":\"a\",\"params\":[]}\n"
            "{\"seq\":9223372036854775806,\"sink\":\"analytics\",\"time\":\"t\",\"name\":\"b\",\"params\":[]}\n");
  auto journal = std::make_shared<EventJournal>(dir.path());
  EXPECT_EQ(journal->Append("analytics", "c", {}).seq, 8);
  WriteFile(dir / "attribution.jsonl",
            "{\"seq\":9007199254740992,\"sink\":\"attribution\",\"time\":\"t\",\"name\":\"d\",\"params\":[]}\n");
  auto full = std::make_shared<EventJournal>(dir.path());
  EXPECT_EQ(full->Append("analytics", "e", {}).seq, kMaxSeq);  // saturates at the end
  EXPECT_EQ(full->Append("analytics", "f", {}).seq, kMaxSeq);
  auto contents = EventJournal::ReadFolder(dir.path());
  ASSERT_EQ(contents.errors.size(), 1u);
  EXPECT_NE(contents.errors[0].find("analytics.jsonl:2: \"seq\" 9223372036854775806 is outside"), std::string::npos);
}

TEST_F(LocalServicesTest, ALongSessionKeepsOnlyItsRecentEventsInMemoryAndEveryOneOnFile) {
  testsupport::TempDir dir;
  auto journal = std::make_shared<EventJournal>(dir.path());
  LocalAnalytics analytics(journal);
  LocalAttribution attribution(journal);
  const int logged = static_cast<int>(LocalAnalytics::kKeptEvents) * 2 + 7;
  for (int i = 1; i <= logged; ++i) {
    analytics.LogEvent("e" + std::to_string(i), {});
    attribution.TrackEvent(AttributionEvent("tok000000001"));
  }
  for (const auto* events : {&analytics.Events(), &attribution.Events()}) {
    EXPECT_LE(events->size(), LocalAnalytics::kKeptEvents);
    EXPECT_GE(events->size(), LocalAnalytics::kKeptEvents / 2);
    for (size_t i = 1; i < events->size(); ++i) ASSERT_EQ((*events)[i].seq, (*events)[i - 1].seq + 2) << i;
  }
  EXPECT_EQ(analytics.Events().back().name, "e" + std::to_string(logged));
  EXPECT_EQ(attribution.Events().back().seq, 2 * logged);
  auto contents = EventJournal::ReadFolder(dir.path());
  EXPECT_EQ(contents.records.size(), static_cast<size_t>(2 * logged));
  EXPECT_TRUE(contents.errors.empty());
}

TEST_F(LocalServicesTest, MemoryOnlyJournalWritesNoFile) {
  auto journal = std::make_shared<EventJournal>("");
  LocalAnalytics analytics(journal);
  analytics.LogEvent("a", {});
  EXPECT_EQ(analytics.Events().size(), 1u);
  EXPECT_EQ(journal->dataDir(), "");
}

TEST_F(LocalServicesTest, TheDependencyCheckAnswersOnTheMainThreadFramesLater) {
  struct Case {
    DependencyStatus status;
    int frames;
  };
  for (Case c : {Case{DependencyStatus::Available, 2}, Case{DependencyStatus::UnavailableMissing, 1},
                 Case{DependencyStatus::UnavailableOther, 4}}) {
    LocalAnalyticsSettings settings;
    settings.dependencyStatus = c.status;
    settings.dependencyCheckFrames = c.frames;
    LocalAnalytics analytics(nullptr, settings);
    std::optional<DependencyStatus> answer;
    analytics.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
    EXPECT_FALSE(answer) << "answered inside the request";
    RunFrames(c.frames - 1);
    EXPECT_FALSE(answer) << c.frames;
    RunFrames(1);
    ASSERT_TRUE(answer) << c.frames;
    EXPECT_EQ(*answer, c.status);
  }
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST_F(LocalServicesTest, CollectionCanBeSwitchedOff) {
  LocalAnalytics analytics(nullptr);
  EXPECT_TRUE(analytics.collectionEnabled());
  analytics.SetAnalyticsCollectionEnabled(false);
  analytics.LogEvent("dropped", {});
  analytics.SetAnalyticsCollectionEnabled(true);
  analytics.LogEvent("kept", {});
  ASSERT_EQ(analytics.Events().size(), 1u);
  EXPECT_EQ(analytics.Events()[0].name, "kept");
  analytics.SetSessionTimeout(std::chrono::minutes(30));
  EXPECT_EQ(analytics.sessionTimeout(), std::chrono::seconds(1800));
}

TEST_F(LocalServicesTest, AttributionLinesCarryTheirOwnThenTheSessionParameters) {
  LocalAttribution attribution(nullptr);
  attribution.AddSessionCallbackParameter("Velmaro_USER_ID", "0123456789abcdef0123456789abcdef");
  AttributionEvent event("abcdefghijkl");
  event.callbackParameters.emplace_back("k", "v");
  event.SetRevenue(0.25, "USD");
  attribution.TrackEvent(event);
  AdRevenue revenue("mediation_sdk");
  revenue.SetRevenue(0.0125, "USD");
  revenue.network = "Local";
  revenue.adUnit = "0123456789abcdef";
  revenue.placement = "TY_WinPanel";
  attribution.TrackAdRevenue(revenue);
  attribution.AddSessionCallbackParameter("Velmaro_USER_ID", "ffffffffffffffffffffffffffffffff");
  attribution.TrackEvent(AttributionEvent(""));

  const auto& ev = attribution.Events();
  ASSERT_EQ(ev.size(), 3u);
  const EventParam user{"Velmaro_USER_ID", std::string("0123456789abcdef0123456789abcdef")};
  EXPECT_EQ(ev[0].name, "abcdefghijkl");
  EXPECT_EQ(ev[0].params, (std::vector<EventParam>{{"k", std::string("v")},
                                                   {"revenue", 0.25},
                                                   {"currency", std::string("USD")},
                                                   user}));
  EXPECT_EQ(ev[1].name, "ad_revenue");
  EXPECT_EQ(ev[1].params, (std::vector<EventParam>{{"source", std::string("mediation_sdk")},
                                                   {"revenue", 0.0125},
                                                   {"currency", std::string("USD")},
                                                   {"network", std::string("Local")},
                                                   {"ad_unit", std::string("************cdef")},
                                                   {"placement", std::string("TY_WinPanel")},
                                                   user}));
  // A key added again replaces its value; an empty token is recorded as tracked.
  EXPECT_EQ(ev[2].name, "");
  EXPECT_EQ(ev[2].params,
            (std::vector<EventParam>{{"Velmaro_USER_ID", std::string("ffffffffffffffffffffffffffffffff")}}));
}

TEST_F(LocalServicesTest, AttributionStartNeedsAValidAppToken) {
  for (const char* bad : {"", "short", "ABCDEFGHIJKL", "abcdefghijk!", "abcdefghijklm"}) {
    LocalAttribution attribution(nullptr);
    AttributionConfig config;
    config.appToken = bad;
    testing::internal::CaptureStderr();
    attribution.Start(config);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(attribution.IsStarted()) << bad;
    EXPECT_NE(err.find("app token"), std::string::npos);
    if (*bad) {
      EXPECT_EQ(err.find(bad), std::string::npos) << "the token itself is never logged";
    }
  }
  LocalAttribution attribution(nullptr);
  AttributionConfig config;
  config.appToken = "a1b2c3d4e5f6";
  attribution.Start(config);
  EXPECT_TRUE(attribution.IsStarted());
}

TEST_F(LocalServicesTest, TheInstallationIsReportedOrganicOncePerDataFolder) {
  testsupport::TempDir dir;
  std::vector<std::string> reported;
  AttributionConfig config;
  config.appToken = "a1b2c3d4e5f6";
  config.environment = AttributionEnvironment::Production;
  config.attributionChanged = [&](const AttributionInfo& info) { reported.push_back(info.trackerName); };
  {
    LocalAttribution attribution(std::make_shared<EventJournal>(dir.path()));
    attribution.Start(config);
    EXPECT_TRUE(reported.empty()) << "reported inside Start";
    RunFrames(1);
    EXPECT_EQ(reported, std::vector<std::string>{"Organic"});
    attribution.Start(config);  // a second start changes nothing
    RunFrames(1);
    EXPECT_EQ(reported.size(), 1u);
  }
  LocalAttribution nextRun(std::make_shared<EventJournal>(dir.path()));
  nextRun.Start(config);
  RunFrames(2);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_TRUE(nextRun.IsStarted());
}

TEST_F(LocalServicesTest, TheCommandListsBothSinksOldestFirst) {
  testsupport::TempDir dir;
  {
    auto journal = std::make_shared<EventJournal>(dir.path());
    LocalAnalytics analytics(journal);
    LocalAttribution attribution(journal);
    analytics.LogEvent("C_Game_Level_End", {{"gameType", std::string("1")}, {"result", int64_t{1}}});
    attribution.TrackEvent(AttributionEvent("tok000000001"));
    analytics.LogEvent("gd_game_end_0001", {});
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunAnalyticsCommand(dir.path(), out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "{\"seq\":1,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"C_Game_Level_End\","
            "\"params\":[{\"name\":\"gameType\",\"type\":\"string\",\"value\":\"1\"},"
            "{\"name\":\"result\",\"type\":\"long\",\"value\":1}]}\n"
            "{\"seq\":2,\"sink\":\"attribution\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"tok000000001\","
            "\"params\":[]}\n"
            "{\"seq\":3,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"gd_game_end_0001\","
            "\"params\":[]}\n");
  // The lines printed are the lines the sinks wrote.
  std::string a = ReadFile(dir / "analytics.jsonl"), b = ReadFile(dir / "attribution.jsonl");
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line))
    EXPECT_TRUE(a.find(line + "\n") != std::string::npos || b.find(line + "\n") != std::string::npos) << line;
}

TEST_F(LocalServicesTest, TheCommandReportsWhatItCannotRead) {
  testsupport::TempDir dir;
  std::ostringstream out, err;
  // An empty folder holds no events.
  EXPECT_EQ(RunAnalyticsCommand(dir.path(), out, err), 0);
  EXPECT_EQ(out.str(), "");

  WriteFile(dir / "attribution.jsonl",
            "{\"seq\":5,\"sink\":\"attribution\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"t\",\"params\":[]}\n"
            "garbage\n"
            "\n"
            "{\"seq\":2,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"x\",\"params\":[]}\n");
  WriteFile(dir / "analytics.jsonl",
            "{\"seq\":3,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"a\",\"params\":[]}\n");
  out.str("");
  EXPECT_EQ(RunAnalyticsCommand(dir.path(), out, err), 2);
  EXPECT_EQ(out.str(),
            "{\"seq\":3,\"sink\":\"analytics\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"a\",\"params\":[]}\n"
            "{\"seq\":5,\"sink\":\"attribution\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"t\",\"params\":[]}\n");
  EXPECT_EQ(err.str(),
            "analytics: attribution.jsonl:2: not valid JSON\n"
            "analytics: attribution.jsonl:4: an event of the sink \"analytics\" in the attribution file\n");

  std::ostringstream out2, err2;
  EXPECT_EQ(RunAnalyticsCommand(dir / "missing", out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_NE(err2.str().find("does not exist"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
