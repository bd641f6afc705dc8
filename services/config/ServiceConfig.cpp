/*
 * Reads outside services' settings in steps: a resource gives text and file name, the text one
 * JSON object, the object its text members.
 */
#include "services/config/ServiceConfig.h"

#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"

namespace services {

bool LoadServiceConfigText(const std::string& resource, std::string& text, std::string& file) {
  auto asset = engine::Resources::Load<engine::TextAsset>(resource);
  if (!asset) return false;
  text = asset->text;
  file = engine::Resources::FindFile(resource, {".json"});
  return true;
}

nlohmann::json ParseServiceConfig(const std::string& text, const std::string& file) {
  // With exceptions off, bad syntax yields a discarded value, which the next line reports as it
  // does an array.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw engine::ContentError(file + ": expected one JSON object");
  return doc;
}

std::string ConfigText(const nlohmann::json& doc, const std::string& file, const char* member) {
  // A member that is present but null is not absent: it throws below.
  if (!doc.contains(member)) return "";
  if (!doc[member].is_string()) throw engine::ContentError(file + ": \"" + member + "\" must be a text");
  return doc[member].get<std::string>();
}

}  // namespace services
