/*
 * Converts events to and from the one-line JSON form of the journal files. Writing goes from
 * FormatLine through ToJson, which stores a type name beside each value; reading goes through
 * ParseLine, which hands each parameter to ReadParam to pick the variant alternative by that name.
 * The stored type is what tells an int from a long or a double after a round trip, so
 * ParamTypeName and ReadParam must agree on the names. Failures are returned as false with a
 * reason in the error text.
 */
#include "services/analytics/EventRecord.h"

#include <cmath>
#include <limits>

namespace services {

// EventParam::type() casts the variant index to ParamType, so the enumerators must stay in the
// order of the variant's alternatives. The final return covers a value outside the enumeration.
const char* ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::String: return "string";
    case ParamType::Int: return "int";
    case ParamType::Long: return "long";
    case ParamType::Double: return "double";
  }
  return "string";
}

namespace {

engine::Json ValueJson(const EventParam::Value& value) {
  struct Visitor {
    engine::Json operator()(const std::string& s) const { return s; }
    engine::Json operator()(int32_t v) const { return v; }
    engine::Json operator()(int64_t v) const { return v; }
    // JSON has no NaN or infinity: such a value is written as null.
    engine::Json operator()(double v) const { return std::isfinite(v) ? engine::Json(v) : engine::Json(nullptr); }
  };
  return std::visit(Visitor{}, value);
}

// Fills `out` step by step, so after a failure it may hold a name without its value; ParseLine
// then drops the whole record. The `return error = ..., false` form sets the reason and returns
// false in one statement.
bool ReadParam(const engine::Json& j, EventParam& out, std::string& error) {
  if (!j.is_object()) return error = "a parameter is not an object", false;
  auto name = j.find("name");
  auto type = j.find("type");
  auto value = j.find("value");
  if (name == j.end() || !name->is_string()) return error = "a parameter has no text \"name\"", false;
  if (type == j.end() || !type->is_string()) return error = "parameter \"" + name->get<std::string>() + "\" has no \"type\"", false;
  if (value == j.end()) return error = "parameter \"" + name->get<std::string>() + "\" has no \"value\"", false;
  out.name = name->get<std::string>();
  const std::string t = type->get<std::string>();
  auto bad = [&](const char* expected) {
    error = "parameter \"" + out.name + "\" of type " + t + " needs " + expected;
    return false;
  };
  if (t == "string") {
    if (!value->is_string()) return bad("a text value");
    out.value = value->get<std::string>();
  } else if (t == "int") {
    if (!value->is_number_integer()) return bad("an integer value");
    // Large unsigned numbers are refused before the signed conversion: 18446744073709551615 would
    // turn into -1 as an int64_t and pass the range check below.
    if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return bad("a 32-bit integer value");
    int64_t v = value->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return bad("a 32-bit integer value");
    out.value = static_cast<int32_t>(v);
  } else if (t == "long") {
    if (!value->is_number_integer()) return bad("an integer value");
    if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return bad("a 64-bit integer value");
    out.value = value->get<int64_t>();
  } else if (t == "double") {
    // The counterpart of ValueJson, which writes null for NaN and both infinities: all three come
    // back as NaN, so an infinity does not survive the round trip.
    if (value->is_null()) {
      out.value = std::numeric_limits<double>::quiet_NaN();
    } else {
      // Whole numbers are accepted as well, so a value of 3 with type "double" is read as 3.0.
      if (!value->is_number()) return bad("a number value");
      out.value = value->get<double>();
    }
  } else {
    error = "parameter \"" + out.name + "\" has the unknown type \"" + t + "\"";
    return false;
  }
  return true;
}

}  // namespace

engine::Json ToJson(const EventRecord& record) {
  engine::Json params = engine::Json::array();
  for (const auto& p : record.params) {
    engine::Json jp = engine::Json::object();
    jp["name"] = p.name;
    jp["type"] = ParamTypeName(p.type());
    jp["value"] = ValueJson(p.value);
    params.push_back(std::move(jp));
  }
  engine::Json j = engine::Json::object();
  // Kept first because LineSeq in EventJournal.cpp reads the number straight from a line that
  // begins with it; other lines take its slower full parse.
  j["seq"] = record.seq;
  j["sink"] = record.sink;
  j["time"] = record.time;
  j["name"] = record.name;
  j["params"] = std::move(params);
  return j;
}

std::string FormatLine(const EventRecord& record) { return engine::DumpCompact(ToJson(record)); }

// Builds the event in a local record and moves it to `out` only at the end, so a refused line
// leaves `out` untouched. The sink is checked only for being text; ReadFolder compares it with the
// file it came from.
bool ParseLine(const std::string& line, EventRecord& out, std::string& error) {
  engine::Json j;
  if (!engine::TryParseJson(line, j)) return error = "not valid JSON", false;
  if (!j.is_object()) return error = "not a JSON object", false;
  auto text = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
      error = std::string("no text \"") + key + "\"";
      return false;
    }
    into = it->get<std::string>();
    return true;
  };
  EventRecord r;
  auto seq = j.find("seq");
  if (seq == j.end() || !seq->is_number_integer()) return error = "no integer \"seq\"", false;
  // Refused past kMaxSeq: the writer counts on from the largest number, which must not overflow.
  if (seq->is_number_unsigned() ? seq->get<uint64_t>() > static_cast<uint64_t>(kMaxSeq)
                                : seq->get<int64_t>() < 0 || seq->get<int64_t>() > kMaxSeq)
    return error = "\"seq\" " + seq->dump() + " is outside 0.." + std::to_string(kMaxSeq), false;
  r.seq = seq->get<int64_t>();
  if (!text("sink", r.sink) || !text("time", r.time) || !text("name", r.name)) return false;
  auto params = j.find("params");
  if (params == j.end() || !params->is_array()) return error = "no \"params\" array", false;
  for (const auto& jp : *params) {
    EventParam p;
    if (!ReadParam(jp, p, error)) return false;
    r.params.push_back(std::move(p));
  }
  out = std::move(r);
  return true;
}

}  // namespace services
