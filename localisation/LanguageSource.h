// The readable source of the language workbook (content-src/Language.txt):
// maintainers edit text here, the workbook is written from it, and the
// converter turns the workbook into the table asset.
//
//   # a comment
//   @ Play                  one row: "@ " and the key (the English text or a short name)
//   En    Play              a language member, spaces or tabs, then its text
//   PT    Jogar
//   ...
//
// Every row gives all 19 languages (En to MX; the Key column is the key
// itself). In a text, \n is a line break, \t a tab and \\ a backslash;
// spaces around a text are not kept.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "localisation/ExcelData.h"

// A source or workbook problem: names the file, the line or cell, and what is wrong.
class LanguageSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace LanguageSource {

// The rows of a source text, in file order, each of 20 cells (Items[0] the
// key). Throws LanguageSourceError on an unknown language, a language given
// twice, a missing language, a repeated key or a text outside a row.
std::vector<ExcelData::ExcelItem> Parse(const std::string& text, const std::string& file);
std::vector<ExcelData::ExcelItem> ParseFile(const std::string& file);

// Writes the workbook: one sheet, a header row of the member names (Key, En,
// PT, ...), then one row per item. The same rows always give the same bytes.
// The file is replaced only when writing succeeded. Throws LanguageSourceError.
void WriteWorkbook(const std::vector<ExcelData::ExcelItem>& rows, const std::string& path);

}  // namespace LanguageSource
