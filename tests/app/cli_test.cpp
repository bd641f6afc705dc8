// The glassfall executable as a user runs it: exit codes, stdout and stderr.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>
#include <string>

#include "engine/json/Json.h"
#include "tests/app/RunGlassfall.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CliTest, BadArgumentsExitTwoWithAMessageNamingTheProblem) {
  const char* cases[][2] = {
      {"--headless --level 6:1", "--level"},
      {"--headless --level 1:0", "--level"},
      {"--headless --level one", "--level"},
      {"--headless --autoplay 1:5-2", "--autoplay"},
      {"--headless --no-such-option", "no-such-option"},
      {"--headless --remote-config ftp://127.0.0.1/c.json", "--remote-config"},
      {"--headless --push-message no/such/message.json", "no/such/message.json"},
      {"remote-config serve no/such/pacing.json --port 0", "no/such/pacing.json"},
      {"remote-config", "subcommand"},
      {"--headless --ads speed=1", "--ads: speed"},
      {"--headless --ads fill=2", "--ads: fill"},
      // Numbers an int cannot hold, or past what the game plays, are refused rather than wrapped or ignored.
      {"--headless --level 1:2147483647", "--level"},
      {"--headless --level 1:99999999999", "--level"},
      {"--headless --frames -2147483648", "--frames"},
      {"--headless --frames -1", "--frames"},
      {"--headless --autoplay 1:2147483647-2147483647", "--autoplay"},
      {"--headless --autoplay 1:1-1000001", "--autoplay"},
      {"--headless --autoplay 1:1-99999999999", "--autoplay"},
      // An empty folder name would mean the player's own data folder.
      {"--headless --frames 1 --data-dir ''", "--data-dir: an empty folder name"},
  };
  for (auto& c : cases) {
    std::string err;
    Output o = RunGlassfall(c[0], &err);
    EXPECT_EQ(o.status, 2) << c[0];
    EXPECT_NE(err.find(c[1]), std::string::npos) << c[0] << ": " << err;
    EXPECT_TRUE(o.out.empty()) << c[0];
  }
}

TEST(CliTest, AMalformedScriptIsRefusedBeforeAnythingRuns) {
  testsupport::TempDir dir;
  std::string script = dir / "bad.txt";
  FILE* f = std::fopen(script.c_str(), "w");
  std::fputs("wait 2\npress 10\n", f);
  std::fclose(f);
  std::string err;
  Output o = RunGlassfall("--headless --data-dir " + dir.path() + " --script " + script, &err);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(err.find(":2:"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite"));  // nothing ran
}

TEST(CliTest, ScriptsAreFilesAndAByteOrderMarkIsNoPartOfThem) {
  testsupport::TempDir dir;
  std::string err;
  Output o = RunGlassfall("--headless --data-dir " + dir.path() + " --script " + dir.path(), &err);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(err.find("is a folder, not a file"), std::string::npos) << err;

  std::string bom = dir / "bom.txt", stray = dir / "stray.txt";
  FILE* f = std::fopen(bom.c_str(), "w");
  std::fputs("\xEF\xBB\xBFwait 2\n", f);
  std::fclose(f);
  o = RunGlassfall("--headless --data-dir " + dir.path() + " --script " + bom, &err);
  EXPECT_EQ(o.status, 0) << err;
  // Invisible bytes anywhere else are shown, not printed raw.
  f = std::fopen(stray.c_str(), "w");
  std::fputs("wait 2\n\x01wait 2\n", f);
  std::fclose(f);
  o = RunGlassfall("--headless --data-dir " + dir.path() + " --script " + stray, &err);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(err.find(":2: unknown command '\\x01wait'"), std::string::npos) << err;
}

TEST(CliTest, AScreenshotGoesIntoAFolderThatExists) {
  testsupport::TempDir dir;
  std::string err;
  Output o = RunGlassfall("--headless --frames 1 --data-dir " + dir.path() + " --screenshot " + (dir / "no/such/shot.png"), &err);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(err.find("there is no folder"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(CliTest, ADamagedStoreIsRefusedBeforeAnythingRuns) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGlassfall("prefs --data-dir " + dir.path() + " set Tambolin '{}'").status, 0);
  std::string file = dir / "prefs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TRIGGER keep BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'kept'); END", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string err;
  Output o = RunGlassfall("--headless --frames 1 --data-dir " + dir.path(), &err);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(err.find(file), std::string::npos) << err;
  EXPECT_NE(err.find("holds a trigger 'keep'"), std::string::npos) << err;
}

TEST(CliTest, ARunWhoseSavesFailPlaysOnSaysSoOnceAndExitsThree) {
  testsupport::TempDir dir;
  std::string errFile = dir / "err.txt", outFile = dir / "out.txt";
  // No file of the run may grow past 64 KiB, as on a full disk: with SIGXFSZ
  // ignored, a write past it fails (EFBIG) and the store's commit with it.
  std::string cmd = "sh -c \"trap '' XFSZ; ulimit -f 128; exec " + std::string(GLASSFALL_EXE) +
                    " --headless --autoplay 1:1-3 --data-dir " + dir.path() + "\" >" + outFile + " 2>" + errFile;
  int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  std::string err = ReadAll(errFile), out = ReadAll(outFile);
  EXPECT_EQ(WEXITSTATUS(raw), 3) << err;
  EXPECT_NE(out.find("3 won, 0 lost"), std::string::npos) << out;  // the game played on
  size_t first = err.find("prefs: ");
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("prefs: ", first + 1), std::string::npos) << "reported more than once:\n" << err;
  EXPECT_NE(err.find("glassfall: progress of this run may not be saved"), std::string::npos) << err;
  // The store opens, and its last good record reads.
  Output dump = RunGlassfall("prefs --data-dir " + dir.path() + " dump");
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out.front(), '{');
}

TEST(CliTest, PrefsCommandEditsAndDumpsADataFolder) {
  testsupport::TempDir dir;
  std::string d = " --data-dir " + dir.path() + " ";
  EXPECT_EQ(RunGlassfall("prefs" + d + "set-int Coin 30").status, 0);
  EXPECT_EQ(RunGlassfall("prefs" + d + "set Name \"{\\\"a\\\":1}\"").status, 0);
  Output dump = RunGlassfall("prefs" + d + "dump");
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out, "{\"Coin\":30,\"Name\":\"{\\\"a\\\":1}\"}\n");
  EXPECT_EQ(RunGlassfall("prefs" + d + "get Missing").status, 1);
  EXPECT_EQ(RunGlassfall("prefs" + d + "get Coin").out, "30\n");
}

// Every value of the ad account settings (tests run in the source tree).
std::vector<std::string> AdAccountSettings() {
  std::vector<std::string> out;
  for (const char* file : {"content/config/mediation.json", "content/config/attribution.json"}) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Json j = engine::Json::parse(text.str(), nullptr, false);
    std::function<void(const engine::Json&)> walk = [&](const engine::Json& v) {
      if (v.is_string()) out.push_back(v.get<std::string>());
      if (v.is_object())
        for (const auto& [key, value] : v.items()) walk(value);
    };
    walk(j);
  }
  return out;
}

// The simulated network as shipped fills every load, and pays for the banner
// it shows; told to fill nothing, it reports failed loads and earns nothing.
// No ad account setting ever reaches the event files.
TEST(CliTest, TheAdsOptionSetsTheSimulatedNetwork) {
  ASSERT_EQ(AdAccountSettings().size(), 7u) << "the SDK key, five ad unit ids and the app token";
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "shipped" : "fill=0");
    testsupport::TempDir dir;
    std::string d = " --data-dir " + dir.path();
    ASSERT_EQ(RunGlassfall("--headless --frames 90" + d + (fill ? "" : " --ads fill=0")).status, 0);
    std::string events = RunGlassfall("analytics" + d).out;
    EXPECT_EQ(events.find("\"C_Ad_Interstitial_Load_Succed\"") != std::string::npos, fill) << events;
    EXPECT_EQ(events.find("\"C_Ad_Interstitial_Load_Error\"") != std::string::npos, !fill) << events;
    EXPECT_EQ(events.find("\"ad_revenue\"") != std::string::npos, fill) << events;
    for (const std::string& setting : AdAccountSettings()) EXPECT_EQ(events.find(setting), std::string::npos);
  }
}

// Only the session's own saves write the progress record: a run that opens
// the home page, or plays a level and leaves it unfinished, stores nothing.
TEST(CliTest, ARunThatChangesNothingStoresNoProgressRecord) {
  struct Case {
    const char* run;
    bool stored;
  };
  const Case cases[] = {
      {"--headless --frames 30", false},
      {"--headless --level 1:1 --frames 120 --verbose", false},
      {"--headless --autoplay 1:1-1", true},  // a win saves
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    Output run = RunGlassfall(std::string(c.run) + " --data-dir " + dir.path());
    ASSERT_EQ(run.status, 0) << c.run << ": " << run.out;
    if (!c.stored) {
      EXPECT_EQ(run.out.find("saved"), std::string::npos) << c.run << ": " << run.out;
    }
    EXPECT_EQ(RunGlassfall("prefs --data-dir " + dir.path() + " get Tambolin").status, c.stored ? 0 : 1) << c.run;
  }
}

TEST(CliTest, AnalyticsCommandOfAnEmptyFolderPrintsNothing) {
  testsupport::TempDir dir;
  Output o = RunGlassfall("analytics --data-dir " + dir.path());
  EXPECT_TRUE(o.out.empty());
}


// `--stats`: the first frame as soon as it is shown, then where the run's time went.
TEST(CliTest, StatsTellWhereTheRunsTimeWent) {
  testsupport::TempDir dir;
  std::string err;
  Output o = RunGlassfall("--headless --frames 30 --stats --data-dir " + dir.path(), &err);
  EXPECT_EQ(o.status, 0) << err;
  EXPECT_TRUE(o.out.empty()) << "stats go to stderr";
  size_t first = err.find("stats first-frame\n");
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_NE(err.find("stats frames 30\n"), std::string::npos) << err;
  EXPECT_NE(err.find("stats renderer null\n"), std::string::npos) << err;  // headless, no picture asked for
  for (const char* name : {"frame-mean-ms", "frame-p95-ms", "run-ms", "layout-ms", "lookups", "layout-share"}) {
    size_t at = err.find(std::string("stats ") + name + " ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << err;
    EXPECT_GT(at, first) << name;
  }
  double share = std::stod(err.substr(err.find("stats layout-share ") + 19));
  EXPECT_GT(share, 0);  // the home page is laid out every frame
  EXPECT_LT(share, 1);
}

}  // namespace
