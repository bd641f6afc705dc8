// The settings files of the outside services (content/config/NAME.json):
// each one JSON object, read through the resources at start.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace services {

// The text of a settings resource ("config/remote") and the file it came from; false when there is none.
bool LoadServiceConfigText(const std::string& resource, std::string& text, std::string& file);
// One JSON object, or engine::ContentError naming file.
nlohmann::json ParseServiceConfig(const std::string& text, const std::string& file);
// The text member of a settings object ("" when absent); another type throws
// engine::ContentError naming the file and the member.
std::string ConfigText(const nlohmann::json& doc, const std::string& file, const char* member);

}  // namespace services
