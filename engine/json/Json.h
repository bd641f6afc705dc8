// JSON values of the engine: nlohmann's ordered JSON, so members keep the
// order they were written in (records, templates and event parameters rely on it).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Compact text, no spaces: the stored form of every record. Numbers with a
// fraction are written in their shortest exact form (the plain writer's
// is sometimes a digit or two longer); invalid UTF-8 in texts becomes U+FFFD.
std::string DumpCompact(const Json& j);
void DumpCompact(const Json& j, std::string& out);

// Parses text without throwing: false (and out untouched) when it is not valid JSON.
inline bool TryParseJson(std::string_view text, Json& out) {
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return false;
  out = std::move(parsed);
  return true;
}

}  // namespace engine
