// JSON values of the engine: nlohmann's ordered JSON, so members keep the
// order they were written in (records, templates and event parameters rely on it).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

// Compact text, no spaces: the stored form of every record.
inline std::string DumpCompact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace engine
