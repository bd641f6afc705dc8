/*
 * Turns the text-table asset's JSON into rows of strings and back. Reading is strict: the first
 * place whose shape is wrong throws engine::ContentError, so a returned table is complete. The
 * resource loader registered here goes through FromJsonText, which parses the text and hands the
 * document to FromJson; ToJsonText writes the shape that FromJson accepts.
 */
#include "localisation/ExcelData.h"

#include <memory>

#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"

namespace ExcelData {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& at, const std::string& what) {
  throw engine::ContentError(file + ": " + at + ": " + what);
}

// The asset type loads from DataAssets/*.json like any other resource.
const bool g_loaderRegistered = [] {
  // The lambda runs while the program's globals are initialised, so the loader is in place for
  // loads made after start-up; the bool exists only to trigger it.
  engine::Resources::RegisterLoader<ExcelManager>({".json"}, [](const std::string&, const std::string& file) {
    std::string text = engine::Resources::ReadFile(file, file);
    return std::static_pointer_cast<engine::Asset>(std::make_shared<ExcelManager>(ExcelManager::FromJsonText(text, file)));
  });
  return true;
}();

}  // namespace

ExcelManager ExcelManager::FromJson(const engine::Json& json, const std::string& file) {
  if (!json.is_object()) Fail(file, "/", "expected an object with \"_dataArray\"");
  auto it = json.find("_dataArray");
  if (it == json.end()) Fail(file, "/", "missing \"_dataArray\"");
  if (!it->is_array()) Fail(file, "/_dataArray", "expected an array of rows");
  ExcelManager out;
  out._dataArray.reserve(it->size());
  for (size_t r = 0; r < it->size(); ++r) {
    const engine::Json& row = (*it)[r];
    // Grows into a path to the bad cell: row 2, cell 1 is reported as "/_dataArray/2/Items/1".
    std::string at = "/_dataArray/" + std::to_string(r);
    if (!row.is_object()) Fail(file, at, "expected an object with \"Items\"");
    auto items = row.find("Items");
    if (items == row.end()) Fail(file, at, "missing \"Items\"");
    if (!items->is_array()) Fail(file, at + "/Items", "expected an array of strings");
    ExcelItem item;
    item.Items.reserve(items->size());
    for (size_t c = 0; c < items->size(); ++c) {
      const engine::Json& cell = (*items)[c];
      if (!cell.is_string()) Fail(file, at + "/Items/" + std::to_string(c), "expected a string");
      item.Items.push_back(cell.get<std::string>());
    }
    out._dataArray.push_back(std::move(item));
  }
  return out;
}

ExcelManager ExcelManager::FromJsonText(const std::string& text, const std::string& file) {
  return FromJson(engine::ParseJson(text, file), file);
}

std::string ExcelManager::ToJsonText() const {
  std::string out = "{\"_dataArray\":[";
  for (size_t r = 0; r < _dataArray.size(); ++r) {
    engine::Json row = engine::Json::object();
    row["Items"] = _dataArray[r].Items;
    out += r == 0 ? "\n" : ",\n";
    // Indent -1 keeps the row on one line; the replace handler writes U+FFFD for invalid UTF-8,
    // where the default handler would throw.
    out += row.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  }
  out += _dataArray.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace ExcelData
