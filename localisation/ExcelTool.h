// Reads the first sheet of an Office Open XML workbook (.xlsx) into rows of
// text, and turns a language workbook into the rows of the text table.
// Authoring time only: the converter tool and the tests use it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "localisation/ExcelData.h"

// A workbook that cannot be read: names the file and what is wrong.
class ExcelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExcelTool {
 public:
  // Rows of the first sheet, top to bottom, rows missing from the file included
  // as empty rows. A row holds its cells up to its last non-missing column;
  // cells beyond a row's end, and cells missing in between, are "". Each cell
  // is its text: shared and inline strings as written, a number in its
  // shortest form (42 as "42"), a boolean as "TRUE" or "FALSE", a formula as
  // its cached value. rowNum and columnNum give the sheet's extent. Throws
  // ExcelError.
  static std::vector<std::vector<std::string>> ReadExcel(const std::string& filePath, int& columnNum, int& rowNum);

  // The table rows of a language workbook: row 0 is the header and is
  // skipped; every later row gives one item of exactly one cell per
  // LanguageType member (columns A to T), "" where the sheet has none.
  static std::vector<ExcelData::ExcelItem> CreateItemArrayWithExcel(const std::string& filePath);
};
