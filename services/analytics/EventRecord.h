// One recorded analytics or attribution event: what the local services append
// to their .jsonl files, one compact JSON object a line, and what
// `glassfall analytics` prints back.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/json/Json.h"

namespace services {

enum class ParamType { String, Int, Long, Double };

// "string", "int", "long" or "double": the type names of the line format.
const char* ParamTypeName(ParamType type);

// A named event parameter; its type is the alternative the value holds
// (int = 32-bit, long = 64-bit integer).
struct EventParam {
  using Value = std::variant<std::string, int32_t, int64_t, double>;
  std::string name;
  Value value;

  ParamType type() const { return static_cast<ParamType>(value.index()); }
  friend bool operator==(const EventParam&, const EventParam&) = default;
};

// The largest sequence number: exact as a JSON number anywhere, and far from
// overflowing when counted on. A line past it is refused; the writer stops there.
inline constexpr int64_t kMaxSeq = int64_t{1} << 53;

struct EventRecord {
  int64_t seq = 0;           // orders events across every sink of a data folder, 0..kMaxSeq
  std::string sink;          // "analytics" or "attribution"
  std::string time;          // local time "yyyy-MM-dd HH:mm:ss"
  std::string name;
  std::vector<EventParam> params;

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

engine::Json ToJson(const EventRecord& record);
// The line as the sinks write it (without the line feed).
std::string FormatLine(const EventRecord& record);
// Reads one line back; false with a reason when it is not a well-formed event.
bool ParseLine(const std::string& line, EventRecord& out, std::string& error);

}  // namespace services
