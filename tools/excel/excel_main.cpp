// glassfall-excel: converts the language workbook into the text-table asset.
//   glassfall-excel content-src/Language.xlsx content/DataAssets/LanguageConfig.json
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

  // Written beside the target and renamed over it: a reader never sees half a table.
  std::error_code ec;
  fs::path out(output);
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  std::string temp = output + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << table.ToJsonText();
    f.close();
    if (!f) {
      fs::remove(temp, ec);
      std::fprintf(stderr, "glassfall-excel: %s: cannot write the file\n", output.c_str());
      return 1;
    }
  }
  fs::rename(temp, out, ec);
  if (ec) {
    std::string why = ec.message();
    fs::remove(temp, ec);
    std::fprintf(stderr, "glassfall-excel: %s: cannot replace the file: %s\n", output.c_str(), why.c_str());
    return 1;
  }
  return 0;
}
