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

// Nesting deeper than any document of the game's has is refused when the text
// is read, before anything walks the value recursively (copying, writing,
// building objects from it).
inline constexpr int kMaxJsonDepth = 256;

// Parses text; on failure answers false and, when error is given, says where
// ("line 3, column 14: ...") and why: malformed text, a number beyond a
// double's range, nesting deeper than kMaxJsonDepth. out is untouched then.
bool TryParseJson(std::string_view text, Json& out, std::string* error = nullptr);
// The first JSON value at the start of text (after spaces), whatever follows
// it: for salvaging the readable parts of a damaged document.
bool TryParseJsonPrefix(std::string_view text, Json& out);
// The same, throwing ContentError "source: line L, column C: ..." on failure.
Json ParseJson(std::string_view text, const std::string& source);

}  // namespace engine
