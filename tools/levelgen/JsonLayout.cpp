/*
 * Writes each JSON value on one line where it fits and is simple enough, and otherwise breaks it
 * and tries again for each member. Write does this recursively, passing down the indent and the
 * column where the value starts, while OneLine supplies the text that is measured and Shallow
 * judges the nesting.
 */
#include "tools/levelgen/JsonLayout.h"

namespace levels {

namespace {

constexpr size_t kLineWidth = 110;

// The last argument keeps non-ASCII characters as they are instead of escaping them.
std::string Flat(const engine::Json& v) { return v.dump(-1, ' ', false); }

// Compact form with a space after separators, for one-line values.
std::string OneLine(const engine::Json& v) {
  if (v.is_array()) {
    std::string s = "[";
    bool first = true;
    for (const auto& e : v) {
      if (!first) s += ", ";
      first = false;
      s += OneLine(e);
    }
    return s + "]";
  }
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string s = "{ ";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += engine::Json(it.key()).dump() + ": " + OneLine(it.value());
    }
    return s + " }";
  }
  return Flat(v);
}

// An array passes with plain values or with non-empty arrays that start with a plain value: [[0,
// 1], [2, 3]] may fold, while [{...}] and [[]] may not. In an object only members that are objects
// are looked into, so an array member never stops the fold.
bool Shallow(const engine::Json& v) {
  if (v.is_array()) {
    for (const auto& e : v)
      if (e.is_structured() && !(e.is_array() && !e.empty() && !e[0].is_structured())) return false;
    return true;
  }
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.value().is_object() && !Shallow(it.value())) return false;
    return true;
  }
  return true;
}

void Write(const engine::Json& v, int indent, size_t column, std::string& out) {
  std::string line = OneLine(v);
  // Objects naming children never fold, so the tree reads the same at every depth.
  bool fold = column + line.size() <= kLineWidth && Shallow(v) && !(v.is_object() && v.contains("children"));
  // Plain values and empty containers have nothing to break, so they stay on one line however long
  // they are.
  if (!v.is_structured() || v.empty() || fold) {
    out += line;
    return;
  }
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  if (v.is_array()) {
    out += "[\n";
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ",\n";
      first = false;
      out += pad;
      Write(e, indent + 2, pad.size(), out);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "]";
    return;
  }
  out += "{\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    std::string key = engine::Json(it.key()).dump() + ": ";
    out += pad + key;
    // The key takes up width too: under a pad of 4, "position": with its quotes and space adds 12,
    // so the value starts at column 16 and has 94 characters left.
    Write(it.value(), indent + 2, pad.size() + key.size(), out);
  }
  out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "}";
}

}  // namespace

std::string LayoutJson(const engine::Json& value) {
  std::string out;
  Write(value, 0, 0, out);
  out += "\n";
  return out;
}

}  // namespace levels
