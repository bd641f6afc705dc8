// The game's templates and scenes against the text table: every object
// marked for the localiser ("Title-Play") that carries a text names a key of
// the table, and every marked image names a picture that exists, so no
// caption shows a bare key and no localiser clears a sprite by accident.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "localisation/ExcelData.h"
#include "localisation/LocaliserName.h"
#include "tests/localisation/TestWorkbook.h"

namespace fs = std::filesystem;

namespace {

struct Finding {
  std::string file, object, problem;
};

bool HasComponent(const engine::Json& node, const char* type) {
  auto it = node.find("components");
  if (it == node.end() || !it->is_array()) return false;
  for (const auto& c : *it)
    if (c.is_object() && c.value("type", "") == type) return true;
  return false;
}

bool PictureExists(const std::string& key) {
  for (const char* ext : {".svg", ".png"})
    if (!engine::Resources::FindFile("Imgs/En/" + key, {ext}).empty()) return true;
  return false;
}

void Walk(const engine::Json& node, const std::string& file, const std::set<std::string>& keys, std::vector<Finding>& out) {
  if (!node.is_object()) return;
  std::string name = node.value("name", "");
  if (auto mark = Velmaro::ToolUtil::LocaliserName::Parse(name)) {
    if (HasComponent(node, "Text") && !keys.count(mark->textKey))
      out.push_back({file, name, "text key '" + mark->textKey + "' is not in the table"});
    if (HasComponent(node, "Image") && !PictureExists(mark->pictureKey))
      out.push_back({file, name, "picture 'Imgs/En/" + mark->pictureKey + "' does not exist (a localiser would clear the image)"});
  }
  for (const char* list : {"children", "objects"}) {
    auto it = node.find(list);
    if (it != node.end() && it->is_array())
      for (const auto& child : *it) Walk(child, file, keys, out);
  }
}

}  // namespace

TEST(LocalisedContent, MarkedTextsAndPicturesExist) {
  auto table = ExcelData::ExcelManager::FromJsonText(
      testwb::ReadText(engine::Resources::Root() + "/DataAssets/LanguageConfig.json"), "LanguageConfig.json");
  std::set<std::string> keys;
  for (const auto& row : table._dataArray)
    if (!row.Items.empty()) keys.insert(row.Items[0]);

  std::vector<Finding> findings;
  int files = 0;
  for (const char* folder : {"Prefabs", "Scenes"}) {
    fs::path dir = fs::path(engine::Resources::Root()) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      // Level layouts hold no UI: skip their hundreds of files.
      if (entry.path().parent_path().filename().string().rfind("Level", 0) == 0) continue;
      engine::Json json = engine::Json::parse(testwb::ReadText(entry.path().string()), nullptr, false);
      if (json.is_discarded()) continue;  // malformed files are the template loader's tests' business
      ++files;
      Walk(json, fs::relative(entry.path(), engine::Resources::Root()).string(), keys, findings);
    }
  }
  EXPECT_GT(files, 0);
  for (const auto& f : findings) ADD_FAILURE() << f.file << ": object '" << f.object << "': " << f.problem;
}
