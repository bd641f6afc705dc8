/*
 * Checks the reader that turns the language text into rows of a key and 19 texts, and the writer
 * that stores those rows as a workbook. The tests build input with Block, then compare the parsed
 * rows, hand broken text to ExpectError, or send rows through WriteWorkbook and back through
 * ExcelTool. The line numbers in the expected errors depend on Block giving exactly 20 lines per
 * row.
 */
#include "localisation/LanguageSource.h"

#include <gtest/gtest.h>

#include "localisation/ExcelTool.h"
#include "localisation/LanguageType.h"
#include "tests/localisation/TestWorkbook.h"

namespace {

// A complete row for key, each language's text being prefix + member name.
std::string Block(const std::string& key, const std::string& prefix = "") {
  std::string s = "@ " + key + "\n";
  // Starts at 1 because value 0 is Key, which the "@" line already supplies.
  for (int v = 1; v < language::kCount; ++v) {
    std::string m(language::MemberName(static_cast<LanguageType>(v)));
    // The spaces around the text are there to be trimmed: "  p-En  " has to come back as "p-En".
    s += m + "\t  " + prefix + m + "  \n";
  }
  return s;
}

// Looks for expected anywhere in the message, so a case can give just its telling part.
void ExpectError(const std::string& text, const std::string& expected) {
  try {
    LanguageSource::Parse(text, "Language.txt");
    ADD_FAILURE() << "no error for: " << text;
  } catch (const LanguageSourceError& e) {
    EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
  }
}

}  // namespace

TEST(LanguageSource, ParsesRowsInOrderWithTheKeyInColumnZero) {
  std::string text = "# comment\n\n" + Block("Play", "p-") + "\n# between\n" + Block("Skip ads, lose rewards.");
  auto rows = LanguageSource::Parse(text, "Language.txt");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].Items.size(), 20u);
  EXPECT_EQ(rows[0].Items[0], "Play");
  EXPECT_EQ(rows[0].Items[1], "p-En");
  EXPECT_EQ(rows[0].Items[4], "p-Thai");
  EXPECT_EQ(rows[0].Items[19], "p-MX");
  EXPECT_EQ(rows[1].Items[0], "Skip ads, lose rewards.");
}

TEST(LanguageSource, EscapesGiveLineBreaksTabsAndBackslashes) {
  std::string text = Block("K");
  // The 7 characters replaced are "En", a tab, two spaces and "En". The doubled backslashes put
  // typed escapes into the source, not real control characters.
  text.replace(text.find("En\t  En"), 7, "En a\\nb\\tc\\\\d");
  auto rows = LanguageSource::Parse(text, "Language.txt");
  EXPECT_EQ(rows[0].Items[1], "a\nb\tc\\d");
}

TEST(LanguageSource, MistakesAreReportedWithTheLine) {
  std::string missingRu = Block("A");
  missingRu.erase(missingRu.find("Ru\t"), missingRu.find('\n', missingRu.find("Ru\t")) - missingRu.find("Ru\t") + 1);
  ExpectError(missingRu, "Language.txt:1: key 'A' lacks Ru");
  ExpectError(Block("A") + "Fr again\n", "Language.txt:21: Fr is given twice for key 'A'");
  ExpectError(Block("A") + Block("A"), "Language.txt:21: key 'A' was already given on line 1");
  ExpectError("En Play\n", "Language.txt:1: text before the first");
  ExpectError("@ A\nEnglish Play\n", "Language.txt:2: 'English' is not a language");
  // Key is a member name of the enumeration, yet it is refused as a language.
  ExpectError("@ A\nKey Play\n", "Language.txt:2: 'Key' is not a language");
  ExpectError("@ A\nEn\n", "Language.txt:2: En has no text");
  ExpectError("@\n", "Language.txt:1: a row needs a key");
  ExpectError("@ A\nEn bad\\q\n", "unknown escape \\q");
}

TEST(LanguageSource, TheWrittenWorkbookReadsBackAsTheSameRows) {
  testwb::TempDir dir;
  auto rows = LanguageSource::Parse(Block("Level", "L ") + Block("中文", "文 ") + Block("Multi", "a\\nb"), "Language.txt");
  std::string file = dir.File("out.xlsx");
  LanguageSource::WriteWorkbook(rows, file);
  int columns = 0, rowCount = 0;
  auto sheet = ExcelTool::ReadExcel(file, columns, rowCount);
  // One header row and three data rows; the item array read below leaves the header out.
  ASSERT_EQ(rowCount, 4);
  EXPECT_EQ(columns, 20);
  for (int c = 0; c < language::kCount; ++c) EXPECT_EQ(sheet[0][static_cast<size_t>(c)], language::MemberName(static_cast<LanguageType>(c)));
  auto items = ExcelTool::CreateItemArrayWithExcel(file);
  ASSERT_EQ(items.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(items[r].Items, rows[r].Items);

  // Written again, the bytes are the same: the committed workbook only changes with its text.
  std::string again = dir.File("again.xlsx");
  LanguageSource::WriteWorkbook(rows, again);
  EXPECT_EQ(testwb::ReadText(file), testwb::ReadText(again));
}

TEST(LanguageSource, AFailedWriteLeavesTheOldWorkbook) {
  testwb::TempDir dir;
  std::string file = dir.File("missing-folder/out.xlsx");
  EXPECT_THROW(LanguageSource::WriteWorkbook(LanguageSource::Parse(Block("A"), "t"), file), LanguageSourceError);
  EXPECT_FALSE(std::filesystem::exists(file));
}
