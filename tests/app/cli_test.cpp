// The glassfall executable as a user runs it: exit codes, stdout and stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/app/RunGlassfall.h"
#include "tests/support/TempDir.h"

namespace {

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

TEST(CliTest, AnalyticsCommandOfAnEmptyFolderPrintsNothing) {
  testsupport::TempDir dir;
  Output o = RunGlassfall("analytics --data-dir " + dir.path());
  EXPECT_TRUE(o.out.empty());
}

}  // namespace
