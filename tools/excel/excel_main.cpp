// glassfall-excel: converts the language workbook into the text-table asset.
//   glassfall-excel content-src/Language.xlsx content/DataAssets/LanguageConfig.json
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/FileReplace.h"
#include "localisation/ExcelData.h"
#include "localisation/ExcelTool.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app{"Converts the first sheet of a language workbook (.xlsx) into the text-table asset (JSON)"};
  std::string input = ExcelData::ExcelConfig::excelsFolderPath + "Language.xlsx";
  std::string output = ExcelData::ExcelConfig::assetPath + "LanguageConfig.json";
  app.add_option("workbook", input, "the workbook to read")->capture_default_str();
  app.add_option("output", output, "the asset file to write")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  ExcelData::ExcelManager table;
  try {
    table._dataArray = ExcelTool::CreateItemArrayWithExcel(input);
  } catch (const ExcelError& e) {
    std::fprintf(stderr, "glassfall-excel: %s\n", e.what());
    return 1;
  }

  // A table without texts would leave every text of the game showing its key.
  if (table._dataArray.empty()) {
    std::fprintf(stderr, "glassfall-excel: %s: the first sheet has no text rows below its header; %s is left as it is\n",
                 input.c_str(), output.c_str());
    return 1;
  }

  // Written beside the target and renamed over it: a reader never sees half a table.
  std::error_code ec;
  fs::path out(output);
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  std::string error;
  if (!engine::ReplaceFileContents(output, table.ToJsonText(), error)) {
    std::fprintf(stderr, "glassfall-excel: %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
