/*
 * Turns the JSON text of the looks file into two lists of picture paths and loads sprites from
 * them on request. Get parses the file when it differs from the one last read and hands out one
 * shared catalogue, whose sprite getters index the lists. A badly shaped file is reported on
 * reading, a missing picture only when its look is asked for.
 */
#include "game/looks/LookCatalogue.h"

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace {

std::string LookCatalogueFile() { return std::string(LookCatalogue::kPath) + ".json"; }

std::vector<std::string> LookCataloguePaths(const engine::Json& doc, const char* kind) {
  // An empty list is refused too, so after a successful read both kinds have at least look 0.
  if (!doc.contains(kind) || !doc[kind].is_array() || doc[kind].empty())
    throw engine::ContentError(LookCatalogueFile() + ": expected \"" + kind + "\", a list of picture paths");
  std::vector<std::string> out;
  for (const auto& path : doc[kind]) {
    if (!path.is_string() || path.get<std::string>().empty())
      throw engine::ContentError(LookCatalogueFile() + ": \"" + kind + "\" holds " + path.dump() + ", not a picture path");
    out.push_back(path.get<std::string>());
  }
  return out;
}

std::shared_ptr<engine::Sprite> LookCataloguePicture(const std::vector<std::string>& paths, int index) {
  // With 3 paths, 0 to 2 load a picture; -1 and 3 give null.
  if (index < 0 || index >= static_cast<int>(paths.size())) return nullptr;
  const std::string& path = paths[static_cast<size_t>(index)];
  auto sprite = engine::Resources::Load<engine::Sprite>(path);
  if (!sprite) throw engine::ContentError(LookCatalogueFile() + ": no picture at " + path);
  return sprite;
}

}  // namespace

const LookCatalogue& LookCatalogue::Get() {
  // Read again when the running engine's file is another one (each engine caches its own content).
  static std::weak_ptr<engine::TextAsset> source;
  static LookCatalogue catalogue;
  auto file = engine::Resources::Load<engine::TextAsset>(kPath);
  if (!file) throw engine::ContentError(LookCatalogueFile() + ": no such file");
  // An expired source locks to null, which differs from file, so the first call reads too.
  if (source.lock() != file) {
    engine::Json doc;
    if (!engine::TryParseJson(file->text, doc) || !doc.is_object())
      throw engine::ContentError(LookCatalogueFile() + ": not a JSON object");
    // Filled aside: if either list throws, the former catalogue and source stay as they were.
    LookCatalogue fresh;
    fresh._balls = LookCataloguePaths(doc, "balls");
    fresh._bottles = LookCataloguePaths(doc, "bottles");
    catalogue = std::move(fresh);
    source = file;
  }
  return catalogue;
}

std::shared_ptr<engine::Sprite> LookCatalogue::BallSprite(int index) const {
  return LookCataloguePicture(_balls, index);
}
std::shared_ptr<engine::Sprite> LookCatalogue::BottleSprite(int index) const {
  return LookCataloguePicture(_bottles, index);
}
