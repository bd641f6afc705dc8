/*
 * Reads JSON with a nesting limit and errors placed by line and column, and writes it compactly
 * with floats in their shortest exact form. Both TryParse functions run the library's SAX parser
 * into a local value and move it out on success, so a failed parse leaves the caller's value as it
 * was; ParseJson turns the failure into a ContentError. DumpCompact walks objects and arrays
 * itself so that nested floats reach DumpDouble, and hands other values to the library's writer.
 */
#include "engine/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/Serialization.h"

namespace engine {

namespace {

// With the replace handler, invalid UTF-8 in a string is written as the replacement character
// instead of throwing.
void DumpPlain(const Json& j, std::string& out) { out += j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void DumpDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";  // as the plain writer does: JSON has no infinities or NaN
    return;
  }
  // The shortest form of a double takes at most 24 characters, so this cannot run out and res.ec
  // needs no check.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
  size_t n = static_cast<size_t>(res.ptr - buf);
  // 3.0 comes out of to_chars as "3" and gets ".0" below, or it would be read back as an integer;
  // "1e+30" already reads as a float and stays. The buffer has no terminating zero, hence the
  // explicit length.
  out.append(buf, n);
  // Keep a number stored as a fraction looking like one, as the plain writer does ("3.0").
  if (std::memchr(buf, '.', n) == nullptr && std::memchr(buf, 'e', n) == nullptr) out += ".0";
}

// The DOM parser with a depth limit, keeping the first error instead of throwing.
class LimitedJsonParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  explicit LimitedJsonParser(Json& result) : Base(result, false) {}

  // These hide the base methods, which are not virtual; it works because sax_parse is a template
  // on the handler's type. Returning false stops the parse before the container is built.
  bool start_object(std::size_t n) { return Deeper() && Base::start_object(n); }
  bool end_object() {
    --_depth;
    return Base::end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && Base::start_array(n); }
  bool end_array() {
    --_depth;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& e) {
    _position = position;
    _message = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> "syntax error ..."
    if (size_t close = _message.find("] "); _message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
      _message.erase(0, close + 2);
    if (size_t colon = _message.find(": "); _message.rfind("parse error at ", 0) == 0 && colon != std::string::npos)
      _message.erase(0, colon + 2);
    // The base's parse_error is not called, so is_errored() does not show this failure; the false
    // that sax_parse returns does.
    return false;
  }

  bool tooDeep() const { return _tooDeep; }
  std::size_t position() const { return _position; }
  const std::string& message() const { return _message; }

 private:
  bool Deeper() {
    if (++_depth <= kMaxJsonDepth) return true;
    // Stopping this way brings no parse_error call, so position and message stay empty and this
    // flag tells the caller why.
    _tooDeep = true;
    return false;
  }
  int _depth = 0;
  bool _tooDeep = false;
  std::size_t _position = 0;
  std::string _message;
};

// The byte where nesting first goes past kMaxJsonDepth (strings skipped).
std::size_t JsonTooDeepAt(std::string_view text) {
  // The parser gives no position when a container starts, so the text is scanned again. The count
  // has to follow the same rule as Deeper to land on the same bracket.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::string JsonPlace(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool TryParseJson(std::string_view text, Json& out, std::string* error) {
  Json parsed;
  LimitedJsonParser parser(parsed);
  bool ok = Json::sax_parse(text.begin(), text.end(), &parser);
  if (ok && !parser.is_errored()) {
    out = std::move(parsed);
    return true;
  }
  if (error) {
    if (parser.tooDeep()) {
      *error = JsonPlace(text, JsonTooDeepAt(text)) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else {
      // The parser reports the byte after the offending token; the place names the token's last character.
      std::size_t at = parser.position() > 0 ? parser.position() - 1 : 0;
      *error = JsonPlace(text, at) + ": " + parser.message();
    }
  }
  return false;
}

bool TryParseJsonPrefix(std::string_view text, Json& out) {
  Json parsed;
  LimitedJsonParser parser(parsed);
  // The last argument turns off the check for the end of the text: {"a":1} followed by other words
  // gives the object, and the rest is ignored.
  bool ok = Json::sax_parse(text.begin(), text.end(), &parser, nlohmann::detail::input_format_t::json, false);
  if (!ok || parser.is_errored()) return false;
  out = std::move(parsed);
  return true;
}

Json ParseJson(std::string_view text, const std::string& source) {
  Json out;
  std::string error;
  if (!TryParseJson(text, out, &error)) throw ContentError(source + ": " + error);
  return out;
}

void DumpCompact(const Json& j, std::string& out) {
  // Recursion goes as deep as the value is nested. Parsed values stay within kMaxJsonDepth; one
  // built in code has no limit here.
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        // Wrapped as a JSON string so that the key is quoted and escaped like any other.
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
