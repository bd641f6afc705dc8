// The text table as data: one row per key (ExcelItem), the asset that holds
// the rows (ExcelManager, shipped at "DataAssets/LanguageConfig"), and where
// the authoring tools find the workbook and write the asset (ExcelConfig).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/json/Json.h"

namespace ExcelData {

// One row of the table: Items[0] is the key, Items[v] the text for language
// value v. Rows made by the converter hold one cell per LanguageType member.
struct ExcelItem {
  std::vector<std::string> Items;

  bool operator==(const ExcelItem&) const = default;
};

// The text-table asset: rows in workbook order. Its file is the JSON
// {"_dataArray":[{"Items":["Level","Level","Nível",...]},...]}.
class ExcelManager : public engine::Asset {
 public:
  std::vector<ExcelItem> _dataArray;

  // Reads the asset's JSON; throws engine::ContentError naming file and the
  // place inside it when the document does not have that shape.
  static ExcelManager FromJson(const engine::Json& json, const std::string& file);
  static ExcelManager FromJsonText(const std::string& text, const std::string& file);
  // The asset's file text: one row a line, UTF-8 kept as is, so diffs stay readable.
  std::string ToJsonText() const;
};

// Authoring-time folders, relative to the repository root.
class ExcelConfig {
 public:
  // Where the workbooks and their text sources lie.
  inline static const std::string excelsFolderPath = "content-src/";
  // Where the localised pictures live, one folder per language member ("Imgs/PT/...").
  inline static const std::string imgFolderPath = "content/Imgs/";
  // Where the converted asset is written, so that it loads as "DataAssets/LanguageConfig".
  inline static const std::string assetPath = "content/DataAssets/";
};

}  // namespace ExcelData
