// The analytics layer on a real data folder: a level end and a star report as
// the event files hold them and as `glassfall analytics` lists them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sdk/analytics/CData.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"
#include "services/analytics/AnalyticsCommand.h"
#include "tests/sdk/analytics_test_support.h"
#include "tests/support/TempDir.h"

using Velmaro::Analytics::CData;

namespace analytics_test {
namespace {

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds one journal line, newline included. The time is constant because the test clock stands
// still, and params has to be ready-made JSON objects separated by commas, since nothing is
// escaped here.
std::string Line(int seq, const std::string& sink, const std::string& name, const std::string& params = "") {
  return "{\"seq\":" + std::to_string(seq) + ",\"sink\":\"" + sink +
         "\",\"time\":\"2026-03-01 12:00:00\",\"name\":\"" + name + "\",\"params\":[" + params + "]}\n";
}

class AnalyticsFilesTest : public AnalyticsTest {};

TEST_F(AnalyticsFilesTest, ALevelEndAndAStarReportOnDisk) {
  testsupport::TempDir dir;
  StartReady(dir.path());
  CData::GameEnd("1", "1", 1);
  CData::GameStart(1);
  const std::string token = *Velmaro::Analytics::ReadTrackEvenTxt::Instance()->GetContentByKey("game_fix_001");

  // The sequence runs across both files: the level end and its three milestones take 1 to 4 in the
  // analytics file, and the star event takes 5 in the attribution file. The result is written as a
  // bare number, the other two values as strings.
  const std::string levelEnd = Line(1, "analytics", "C_Game_Level_End",
                                    "{\"name\":\"gameType\",\"type\":\"string\",\"value\":\"1\"},"
                                    "{\"name\":\"levelID\",\"type\":\"string\",\"value\":\"1\"},"
                                    "{\"name\":\"result\",\"type\":\"long\",\"value\":1}");
  const std::string milestones = Line(2, "analytics", "gd_game_end_0001_day") +
                                 Line(3, "analytics", "gd_game_end_0001") +
                                 Line(4, "analytics", "gd_game_end_0001_in24hours");
  const std::string star = Line(5, "attribution", token);
  EXPECT_EQ(ReadFile(dir / "analytics.jsonl"), levelEnd + milestones);
  EXPECT_EQ(ReadFile(dir / "attribution.jsonl"), star);

  std::ostringstream out, err;
  // The command prints the lines of both files unchanged and in sequence order, so its output
  // equals the two files joined.
  EXPECT_EQ(services::RunAnalyticsCommand(dir.path(), out, err), 0);
  EXPECT_EQ(out.str(), levelEnd + milestones + star);
  EXPECT_EQ(err.str(), "");
}

TEST_F(AnalyticsFilesTest, ASecondInstallationKeepsTheFirstServices) {
  testsupport::TempDir dir;
  StartReady(dir.path());
  // A copy of the handles from the first installation, to compare with what the second call
  // returns.
  auto first = local;
  auto again = Velmaro::Analytics::InstallLocalAnalytics("");
  EXPECT_EQ(again.analytics, first.analytics);
  // The folder given to the second call has no effect: the journal still writes to the first one.
  EXPECT_EQ(again.journal->dataDir(), dir.path());
}

}  // namespace
}  // namespace analytics_test
