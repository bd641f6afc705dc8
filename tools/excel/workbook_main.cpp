// glassfall-workbook: writes the language workbook from its readable source.
//   glassfall-workbook content-src/Language.txt content-src/Language.xlsx
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "localisation/ExcelData.h"
#include "localisation/LanguageSource.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the language workbook (.xlsx) from its text source"};
  std::string input = ExcelData::ExcelConfig::excelsFolderPath + "Language.txt";
  std::string output = ExcelData::ExcelConfig::excelsFolderPath + "Language.xlsx";
  app.add_option("source", input, "the text source to read")->capture_default_str();
  app.add_option("workbook", output, "the workbook to write")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own code is dropped for 2, which tells a bad command
    // line from the 1 of a bad source.
    app.exit(e);
    return 2;
  }
  try {
    // The parse finishes before the writer is called, so a source with errors never reaches the
    // output.
    LanguageSource::WriteWorkbook(LanguageSource::ParseFile(input), output);
  } catch (const LanguageSourceError& e) {
    std::fprintf(stderr, "glassfall-workbook: %s\n", e.what());
    return 1;
  }
  return 0;
}
