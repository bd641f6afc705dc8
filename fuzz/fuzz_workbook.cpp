// Workbooks (.xlsx) for the spreadsheet reader: any bytes are refused with an
// ExcelError naming the file, or read into rows within the sheet's limits.
#include "FuzzSupport.h"
#include "localisation/ExcelTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = fuzzing::InputFile(data, size, "book.xlsx");
  try {
    int columns = 0, rows = 0;
    auto cells = ExcelTool::ReadExcel(file, columns, rows);
    fuzzing::Require(static_cast<int>(cells.size()) == rows && columns <= 16384);
    ExcelTool::CreateItemArrayWithExcel(file);
  } catch (const ExcelError&) {
  }
  return 0;
}
