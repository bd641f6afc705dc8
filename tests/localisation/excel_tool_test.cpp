/*
 * Writes small workbooks to a temporary folder and compares what ExcelTool reads from them with
 * the expected rows. ReadExcel gives the raw sheet with its extent, while CreateItemArrayWithExcel
 * drops the header row and brings each remaining row to 20 cells. Ordinary sheets come from
 * libxlsxwriter; packages assembled part by part cover layouts and faults that it does not
 * produce. Failures are expected as ExcelError with a message that holds the path and the cause.
 */
#include "localisation/ExcelTool.h"

#include <gtest/gtest.h>

#include "tests/localisation/TestWorkbook.h"

using testwb::B;
using testwb::N;
using testwb::Row;
using testwb::S;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Unwraps the items to plain string vectors, so that one comparison covers the whole table and a
// mismatch prints the cells.
std::vector<std::vector<std::string>> ItemsOf(const std::vector<ExcelData::ExcelItem>& items) {
  std::vector<std::vector<std::string>> out;
  for (const auto& i : items) out.push_back(i.Items);
  return out;
}

// A header, then rows exercising every cell kind the table meets.
std::vector<testwb::Cell> MixedSheet() {
  // Row 4 lists column 11 before column 8; WriteWorkbook sorts the cells before writing them. The
  // blank at (2, 2) is stored as a cell without a value, and must come out as "" so that "after
  // blank" stays in column 3.
  return {
      S(0, 0, "Key"), S(0, 1, "En"), S(0, 2, "PT"),
      // Shared strings, the same text twice (one shared entry).
      S(1, 0, "Play"), S(1, 1, "Play"), S(1, 2, "Jogar"),
      // A number cell and an empty (blank) cell between texts.
      S(2, 0, "Count"), N(2, 1, 42), B(2, 2), S(2, 3, "after blank"),
      // Row 3 is missing entirely: a sparse sheet. Row 4 has its cells far apart.
      S(4, 0, "Sparse"), S(4, 11, "中文(简体)"), S(4, 8, "العربية"), S(4, 19, "last"),
      // Decimals, negatives and a cell of only spaces.
      S(5, 0, "Numbers"), N(5, 1, 3.5), N(5, 2, -7), S(5, 3, " "), N(5, 4, 1e20),
  };
}

}  // namespace

// The parameter goes to WriteWorkbook as constantMemory: false stores texts in the shared table,
// true stores them in the cells. Both forms must give identical rows.
class ExcelToolTest : public ::testing::TestWithParam<bool> {
 protected:
  testwb::TempDir dir;
};

// Both storage forms libxlsxwriter writes: shared strings, and inline strings
// (constant memory, no sharedStrings part at all).
TEST_P(ExcelToolTest, ConvertsEveryCellKindToTheExpectedRows) {
  std::string file = dir.File("mixed.xlsx");
  testwb::WriteWorkbook(file, MixedSheet(), GetParam());

  // The header is gone, and the missing row 3 still yields a row of 20 empty strings, so later
  // rows keep their distance from the top. Numbers come out in short form: 3.5 stays "3.5" and
  // 1e20 becomes "1e+20". The cell holding one space is not trimmed.
  std::vector<std::vector<std::string>> expected = {
      Row({"Play", "Play", "Jogar"}),
      Row({"Count", "42", "", "after blank"}),
      Row({}),
      Row({"Sparse", "", "", "", "", "", "", "", "العربية", "", "", "中文(简体)", "", "", "", "", "", "", "", "last"}),
      Row({"Numbers", "3.5", "-7", " ", "1e+20"}),
  };
  EXPECT_EQ(ItemsOf(ExcelTool::CreateItemArrayWithExcel(file)), expected);
}

// The extent is the highest used index plus one: the cell in row 6 gives 7 rows and the one in
// column 4 gives 5 columns. The rows themselves are not padded to that width: each ends at its
// last cell, so row 0 has one entry, row 6 has two and the unused row 1 has none.
TEST_P(ExcelToolTest, ReadExcelReportsTheSheetExtent) {
  std::string file = dir.File("extent.xlsx");
  testwb::WriteWorkbook(file, {S(0, 0, "a"), S(2, 4, "e3"), N(6, 1, 1)}, GetParam());
  // Starting at -1 shows that both outputs are really written, as 0 is a valid result for an empty
  // sheet.
  int columns = -1, rows = -1;
  Rows read = ExcelTool::ReadExcel(file, columns, rows);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(columns, 5);
  ASSERT_EQ(read.size(), 7u);
  EXPECT_EQ(read[0], (std::vector<std::string>{"a"}));
  EXPECT_TRUE(read[1].empty());
  EXPECT_EQ(read[2], (std::vector<std::string>{"", "", "", "", "e3"}));
  EXPECT_EQ(read[6], (std::vector<std::string>{"", "1"}));
}

// The generator names the two runs by storage form, so a failure report tells which one broke
// instead of showing /0 or /1.
INSTANTIATE_TEST_SUITE_P(SharedAndInline, ExcelToolTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InlineStrings" : "SharedStrings"; });

// A sheet with only a header has one row, and that row is skipped; a sheet without cells has no
// header to skip, and must give an empty result rather than an error.
TEST(ExcelTool, HeaderOnlyAndEmptySheetsGiveNoRows) {
  testwb::TempDir dir;
  std::string header = dir.File("header.xlsx"), empty = dir.File("empty.xlsx");
  testwb::WriteWorkbook(header, {S(0, 0, "Key"), S(0, 1, "En")});
  testwb::WriteWorkbook(empty, {});
  EXPECT_TRUE(ExcelTool::CreateItemArrayWithExcel(header).empty());
  EXPECT_TRUE(ExcelTool::CreateItemArrayWithExcel(empty).empty());
  int columns = -1, rows = -1;
  EXPECT_TRUE(ExcelTool::ReadExcel(empty, columns, rows).empty());
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
}

TEST(ExcelTool, ColumnsPastTheLastLanguageAreIgnored) {
  testwb::TempDir dir;
  std::string file = dir.File("wide.xlsx");
  std::vector<testwb::Cell> cells = {S(0, 0, "Key")};
  // Writes c0 to c24 in row 1. Only the first 20 fit an item, so index 19 holds "c19" and c20 to
  // c24 are dropped.
  for (int c = 0; c < 25; ++c) cells.push_back(S(1, c, "c" + std::to_string(c)));
  testwb::WriteWorkbook(file, cells);
  auto items = ExcelTool::CreateItemArrayWithExcel(file);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].Items.size(), 20u);
  EXPECT_EQ(items[0].Items[19], "c19");
}

TEST(ExcelTool, ReadsOnlyTheFirstSheet) {
  testwb::TempDir dir;
  std::string file = dir.File("sheets.xlsx");
  // The second sheet has two rows below its header and the first has one, so reading the wrong
  // sheet or joining both would change the item count as well as the text.
  testwb::WriteWorkbook(file, {S(0, 0, "Key"), S(1, 0, "first")}, false, {{S(0, 0, "Key"), S(1, 0, "second"), S(2, 0, "more")}});
  auto items = ExcelTool::CreateItemArrayWithExcel(file);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Items[0], "first");
}

TEST(ExcelTool, RichTextRunsAreJoinedAndBooleansAndFormulasGiveTheirValues) {
  testwb::TempDir dir;
  std::string file = dir.File("rich.xlsx");
  lxw_workbook* wb = workbook_new(file.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  worksheet_write_string(ws, 0, 0, "Key", nullptr);
  // The string field of the tuple is a non-const char*, hence the casts. The middle run has its
  // own format, which splits the text into three runs in the file.
  lxw_rich_string_tuple a = {nullptr, const_cast<char*>("Get ")}, b = {bold, const_cast<char*>("*")},
                        c = {nullptr, const_cast<char*>(" coins")};
  // libxlsxwriter takes the runs as an array of pointers and stops at the null entry.
  lxw_rich_string_tuple* runs[] = {&a, &b, &c, nullptr};
  worksheet_write_rich_string(ws, 1, 0, runs, nullptr);
  worksheet_write_boolean(ws, 1, 1, 1, nullptr);
  worksheet_write_boolean(ws, 1, 2, 0, nullptr);
  // libxlsxwriter does not calculate formulas: it stores the result passed as the last argument
  // next to the formula. The reader is expected to return that stored result, here 42 and "ab",
  // not the formula text.
  worksheet_write_formula_num(ws, 1, 3, "=40+2", nullptr, 42);
  worksheet_write_formula_str(ws, 1, 4, "=\"a\"&\"b\"", nullptr, "ab");
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  auto items = ExcelTool::CreateItemArrayWithExcel(file);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Items, Row({"Get * coins", "TRUE", "FALSE", "42", "ab"}));
}

namespace {

// The list of types is empty, so the reader cannot rely on it to find the workbook or the sheets.
const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";

// Builds the package-level relationships, whose officeDocument entry says where the workbook part
// is. Packages below that leave this part out are read from xl/workbook.xml instead.
std::string PackageRels(const std::string& workbookTarget) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
         workbookTarget + R"("/></Relationships>)";
}

}  // namespace

// Shapes other spreadsheet programs write: a workbook elsewhere than xl/,
// absolute and "../" targets, prefixed element names, cells without
// references, phonetic runs and "_xHHHH_" escapes, a sheet listed first that
// is not the first part.
TEST(ExcelTool, ReadsPackagesOfOtherWriters) {
  testwb::TempDir dir;
  std::string file = dir.File("other.xlsx");
  // The order of the sheet elements decides which sheet is first, not sheetId or the relationship
  // number: "Texts" has sheetId 7 and rId9, yet it is the one to read.
  std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets>)"
      R"(<x:sheet name="Texts" sheetId="7" r:id="rId9"/><x:sheet name="Other" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>)";
  // Targets resolve against the folder of the workbook part, book/. So "sheets/other.xml" is
  // book/sheets/other.xml and "../strings/sst.xml" is strings/sst.xml, while the leading slash of
  // the rId9 target starts at the package root.
  std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/other.xml"/>)"
      R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/texts.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../strings/sst.xml"/>)"
      R"(</Relationships>)";
  // The second entry joins its two runs to 日本語 and must leave out the phonetic reading in rPh. In
  // the third, _x000D_ decodes to a carriage return, and _x005F_ decodes to an underscore. The
  // latter leaves "_x0041_" as literal text, which must not be decoded a second time to "A".
  std::string sst =
      R"(<?xml version="1.0" encoding="UTF-8"?><x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3">)"
      R"(<x:si><x:t>Key</x:t></x:si>)"
      R"(<x:si><x:r><x:t>日本</x:t></x:r><x:r><x:t>語</x:t></x:r><x:rPh sb="0" eb="2"><x:t>ニホン</x:t></x:rPh></x:si>)"
      R"(<x:si><x:t xml:space="preserve">line_x000D_break _x005F_x0041_ </x:t></x:si></x:sst>)";
  // A cell without a reference takes the column after the previous cell. The first three cells of
  // the second row land in A to C, F2 jumps to index 5, and the unreferenced cell after it goes to
  // index 6; D and E stay empty.
  std::string texts =
      R"(<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
      R"(<x:row><x:c t="s"><x:v>0</x:v></x:c></x:row>)"
      R"(<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c t="s"><x:v>2</x:v></x:c><x:c t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c>)"
      R"(<x:c r="F2"><x:v>7.25</x:v></x:c><x:c><x:v>8</x:v></x:c></x:row>)"
      R"(</x:sheetData></x:worksheet>)";
  std::string other =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)";
  testwb::WritePackage(file, {{"[Content_Types].xml", kContentTypes},
                              {"_rels/.rels", PackageRels("book/main.xml")},
                              {"book/main.xml", workbook},
                              {"book/_rels/main.xml.rels", rels},
                              {"strings/sst.xml", sst},
                              {"book/sheets/other.xml", other},
                              {"book/sheets/texts.xml", texts}});

  auto items = ExcelTool::CreateItemArrayWithExcel(file);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Items, Row({"日本語", "line\rbreak _x0041_ ", "inline", "", "", "7.25", "8"}));
}

// Each broken workbook has one fault that stops the reading at a different stage: opening the
// file, finding the workbook part, parsing XML, resolving a shared string, reading a cell
// reference, or keeping the sheet within its size limit.
TEST(ExcelTool, ErrorsNameTheFileAndTheProblem) {
  testwb::TempDir dir;
  std::string missing = dir.File("missing.xlsx");
  std::string notZip = dir.File("text.xlsx");
  testwb::WriteText(notZip, "Key\tEn\nPlay\tPlay\n");
  std::string noWorkbook = dir.File("noworkbook.xlsx");
  testwb::WritePackage(noWorkbook, {{"[Content_Types].xml", kContentTypes}});
  // The cell asks for shared string 3, but the package has no shared string part, so the count in
  // the message is 0.
  std::string badIndex = dir.File("badindex.xlsx");
  testwb::WritePackage(
      badIndex,
      {{"[Content_Types].xml", kContentTypes},
       {"xl/workbook.xml",
        R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
       {"xl/_rels/workbook.xml.rels",
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
       {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="B1" t="s"><v>3</v></c></row></sheetData></worksheet>)"}});
  std::string badXml = dir.File("badxml.xlsx");
  testwb::WritePackage(badXml, {{"xl/workbook.xml", "<workbook><sheets>"}});
  // XFD is the last column an xlsx sheet can have, and ZZZZ lies far beyond it.
  std::string hugeColumn = dir.File("hugecolumn.xlsx");
  testwb::WritePackage(
      hugeColumn,
      {{"xl/workbook.xml",
        R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
       {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
       {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="ZZZZ1"><v>1</v></c></row></sheetData></worksheet>)"}});

  // Rows reaching the last column: empty cells there widen nothing, texts
  // there are refused once the rows span more cells than a text table could.
  auto wideSheet = [](int rows, bool withText) {
    // Builds a sheet with a short text in column A and a second cell in XFD, the 16384th column,
    // of every row. withText decides whether that far cell carries a text or is an empty element.
    std::string sheet = "<worksheet><sheetData>";
    for (int r = 1; r <= rows; ++r)
      sheet += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>k</t></is></c>" +
               "<c r=\"XFD" + std::to_string(r) + "\"" + (withText ? " t=\"inlineStr\"><is><t>x</t></is></c>" : "/>") + "</row>";
    return sheet + "</sheetData></worksheet>";
  };
  // Wraps the sheet XML in the two other parts the reader needs: a workbook naming one sheet, and
  // the relationship that leads to it.
  auto sheetPackage = [&](const std::string& file, const std::string& sheet) {
    testwb::WritePackage(
        file, {{"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
               {"xl/_rels/workbook.xml.rels",
                R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
               {"xl/worksheets/sheet1.xml", sheet}});
  };
  std::string emptyFar = dir.File("emptyfar.xlsx"), textFar = dir.File("textfar.xlsx");
  sheetPackage(emptyFar, wideSheet(2000, false));
  sheetPackage(textFar, wideSheet(2000, true));
  int columns = 0, rows = 0;
  // If the empty XFD cells counted, the sheet would span 2000 * 16384 = 32768000 cells and be
  // refused. Only column A holds text, so the width stays 1.
  ExcelTool::ReadExcel(emptyFar, columns, rows);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 2000);

  // The limit in the first case is 256 * 16384 = 4194304 cells, so 256 full-width rows just fit.
  // The width is already 16384 when row 257 starts, so its first cell, A257, is the one that goes
  // over.
  struct Case {
    std::string file, expected;
  } cases[] = {
      {textFar, "the first sheet spans more than 4194304 cells (at cell A257)"},
      {missing, "cannot open the workbook"},
      {notZip, "cannot open the workbook"},
      {noWorkbook, "no part 'xl/workbook.xml'"},
      {badIndex, "cell B1 refers to shared string '3', but there are 0"},
      {badXml, "not well-formed XML"},
      {hugeColumn, "cell reference 'ZZZZ1'"},
  };
  // Both the path and the cause must be in the message. ADD_FAILURE does not leave the loop, so a
  // case that throws nothing does not hide the ones after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ExcelTool::CreateItemArrayWithExcel(c.file);
      ADD_FAILURE() << "no error";
    } catch (const ExcelError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}
