// The text-table programs, run as the build runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "localisation/ExcelData.h"
#include "localisation/ExcelTool.h"
#include "localisation/LanguageType.h"
#include "tests/localisation/TestWorkbook.h"

#ifndef GLASSFALL_EXCEL_TOOL
#error "the build defines GLASSFALL_EXCEL_TOOL (tools/excel/CMakeLists.txt)"
#endif

using testwb::N;
using testwb::S;

namespace {

// What one run of a tool leaves behind: its exit status, or -1 when the command did not end by a
// normal exit, and everything it wrote to stderr.
struct ToolRun {
  int status;
  std::string err;
};

// Wraps a word in single quotes for the shell, where only the single quote itself needs care: it
// closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. Spaces
// and dollar signs in paths then reach the tool unchanged.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the tool through the shell and waits for it to end. Stderr goes into stderr.txt inside dir,
// which each run overwrites, and stdout is thrown away. A test must therefore not use the name
// stderr.txt for its own data.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, const testwb::TempDir& dir) {
  std::string cmd = Quote(tool);
  for (const auto& a : args) cmd += " " + Quote(a);
  std::string errFile = dir.File("stderr.txt");
  cmd += " >/dev/null 2>" + Quote(errFile);
  int raw = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked before a test
  // can compare it with 0, 1 or 2. A shell that cannot find the tool exits with 127, which none of
  // the tests expects.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testwb::ReadText(errFile)};
}

}  // namespace

TEST(ExcelConverterProgram, WritesTheAssetOfTheFirstSheet) {
  testwb::TempDir dir;
  std::string xlsx = dir.File("in.xlsx"), out = dir.File("sub/dir/LanguageConfig.json");
  // The cells are row, column, value. Row 0 is the header and does not reach the asset; the number
  // 42 comes out as the text "42", and columns the sheet leaves out become empty strings.
  testwb::WriteWorkbook(xlsx, {S(0, 0, "Key"), S(1, 0, "Level"), S(1, 1, "Level"), S(1, 2, "Nível"), S(2, 0, "N"), N(2, 1, 42)});
  ToolRun r = RunTool(GLASSFALL_EXCEL_TOOL, {xlsx, out}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected =
      "{\"_dataArray\":[\n"
      "{\"Items\":[\"Level\",\"Level\",\"Nível\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"]},\n"
      "{\"Items\":[\"N\",\"42\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"]}\n"
      "]}\n";
  EXPECT_EQ(testwb::ReadText(out), expected);
}

TEST(ExcelConverterProgram, ABadWorkbookFailsAndLeavesTheOldAsset) {
  testwb::TempDir dir;
  std::string bad = dir.File("bad.xlsx"), out = dir.File("LanguageConfig.json");
  testwb::WriteText(bad, "not a workbook");
  // The old content is the witness: if the tool opened the output before it had read the workbook,
  // "old" would be gone.
  testwb::WriteText(out, "old");
  ToolRun r = RunTool(GLASSFALL_EXCEL_TOOL, {bad, out}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
  EXPECT_EQ(testwb::ReadText(out), "old");
  // The temporary file has the output's name plus a suffix, so it would lie in this folder. The
  // search covers the full path, so the folder's own name must not contain ".tmp" either.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST(ExcelConverterProgram, ASheetWithoutTextsFailsAndLeavesTheOldAsset) {
  testwb::TempDir dir;
  std::string header = dir.File("header.xlsx"), out = dir.File("LanguageConfig.json");
  // A readable workbook with only its header row counts as an error, not as an empty table that
  // would replace a good asset.
  testwb::WriteWorkbook(header, {S(0, 0, "Key"), S(0, 1, "En")});
  testwb::WriteText(out, "old");
  ToolRun r = RunTool(GLASSFALL_EXCEL_TOOL, {header, out}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has no text rows"), std::string::npos) << r.err;
  EXPECT_EQ(testwb::ReadText(out), "old");
}

TEST(ExcelConverterProgram, TemporaryFilesOfKilledRunsAreRemovedByTheNextRun) {
  testwb::TempDir dir;
  std::string xlsx = dir.File("in.xlsx"), out = dir.File("LanguageConfig.json");
  testwb::WriteWorkbook(xlsx, {S(0, 0, "Key"), S(1, 0, "Level")});
  // A run killed between writing and renaming; no process has that number.
  const std::string dead = out + ".tmp2147483646", notOurs = out + ".tmpold", alive = out + ".tmp" + std::to_string(::getpid());
  // Three leftovers, told apart by what follows ".tmp": the number of a dead process, a word that
  // is no number, and this test's own process number, which stays alive while RunTool waits.
  for (const auto& f : {dead, notOurs, alive}) testwb::WriteText(f, "{\"_dataArray\":[");
  ToolRun r = RunTool(GLASSFALL_EXCEL_TOOL, {xlsx, out}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(notOurs));  // not a writer's temporary name: left alone
  EXPECT_TRUE(std::filesystem::exists(alive));    // a writer that still runs keeps its file
  EXPECT_NE(testwb::ReadText(out).find("Level"), std::string::npos);
}

TEST(ExcelConverterProgram, UnknownOptionsAreBadArguments) {
  testwb::TempDir dir;
  // Status 2 means the command line was wrong, as opposed to 1 for input that could not be
  // converted.
  EXPECT_EQ(RunTool(GLASSFALL_EXCEL_TOOL, {"--frobnicate"}, dir).status, 2);
  EXPECT_EQ(RunTool(GLASSFALL_WORKBOOK_TOOL, {"a", "b", "c"}, dir).status, 2);
}

TEST(WorkbookProgram, WritesAWorkbookTheConverterReads) {
  testwb::TempDir dir;
  std::string src = dir.File("Language.txt"), xlsx = dir.File("Language.xlsx"), json = dir.File("out.json");
  std::string text = "@ Get\n";
  // Writes one line per language under the key, each with its own number in the text. The loop
  // starts at 1 because slot 0 of a row holds the key.
  for (int v = 1; v < language::kCount; ++v) text += std::string(language::MemberName(static_cast<LanguageType>(v))) + " Get * " + std::to_string(v) + "\n";
  testwb::WriteText(src, text);
  ToolRun w = RunTool(GLASSFALL_WORKBOOK_TOOL, {src, xlsx}, dir);
  ASSERT_EQ(w.status, 0) << w.err;
  ToolRun c = RunTool(GLASSFALL_EXCEL_TOOL, {xlsx, json}, dir);
  ASSERT_EQ(c.status, 0) << c.err;
  auto table = ExcelData::ExcelManager::FromJsonText(testwb::ReadText(json), json);
  ASSERT_EQ(table._dataArray.size(), 1u);
  EXPECT_EQ(table._dataArray[0].Items[0], "Get");
  // The line written for v = 18 must come back in slot 18, which shows that both programs keep the
  // languages in the order of their enum values.
  EXPECT_EQ(table._dataArray[0].Items[18], "Get * 18");

  // Only one language is given for the key now, so the tool must refuse the source and name the
  // key and a language it lacks.
  testwb::WriteText(src, "@ Get\nEn only\n");
  ToolRun bad = RunTool(GLASSFALL_WORKBOOK_TOOL, {src, xlsx}, dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("key 'Get' lacks PT"), std::string::npos) << bad.err;
}
