#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

void DumpPlain(const Json& j, std::string& out) { out += j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void DumpDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";  // as the plain writer does: JSON has no infinities or NaN
    return;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
  size_t n = static_cast<size_t>(res.ptr - buf);
  out.append(buf, n);
  // Keep a number stored as a fraction looking like one, as the plain writer does ("3.0").
  if (std::memchr(buf, '.', n) == nullptr && std::memchr(buf, 'e', n) == nullptr) out += ".0";
}

}  // namespace

void DumpCompact(const Json& j, std::string& out) {
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        DumpPlain(Json(it.key()), out);
        out += ':';
        DumpCompact(it.value(), out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& v : j) {
        if (!first) out += ',';
        first = false;
        DumpCompact(v, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::number_float: DumpDouble(j.get<double>(), out); return;
    default: DumpPlain(j, out); return;
  }
}

std::string DumpCompact(const Json& j) {
  std::string out;
  DumpCompact(j, out);
  return out;
}

}  // namespace engine
