/*
 * Does the non-template work behind the field traits: it checks JSON numbers, colours, references
 * and limits while loading, and writes references while saving. Bad content goes through
 * LoadContext::Fail, which throws a ContentError naming the file and the path inside it, so the
 * lines after a check can count on it having passed. Integer and float reading stay apart because
 * each has its own range rules. On the save side WriteRef asks SaveContext::RelativePath for a
 * path that ReadObjectRef can later resolve.
 */
#include "engine/core/Fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

void LoadContext::Fail(const std::string& what) const { Fail(path, what); }

void LoadContext::Fail(const std::string& at, const std::string& what) const {
  throw ContentError(file + ": at " + (at.empty() ? "/" : at) + ": " + what);
}

// Climbs from target to root, then joins the names passed in reverse. For a Hand inside an Arm
// under root, the chain is Hand, Arm and out becomes "Arm/Hand". The root is never put on the
// chain, so a reference to it gives an empty path. On false, for a null pointer or a target
// outside root, out is left untouched.
bool SaveContext::RelativePath(const GameObject* target, std::string& out) const {
  if (!target || !root) return false;
  std::vector<const GameObject*> chain;
  for (const Transform* t = target->transform(); t; t = t->parent()) {
    if (t->gameObject() == root) {
      out.clear();
      for (size_t i = chain.size(); i-- > 0;) {
        if (!out.empty()) out += '/';
        out += chain[i]->name;
      }
      return true;
    }
    chain.push_back(t->gameObject());
  }
  return false;
}

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned value = 0;
    int digits = 0;
    // %n stores how many characters %x consumed, so trailing junk shows: "#12345g" yields 5 digits
    // where the length asks for 6.
    if (s.size() > 1 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%x%n", &value, &digits) == 1 &&
        digits == static_cast<int>(s.size()) - 1 && (digits == 6 || digits == 8)) {
      // Six digits get a full alpha byte appended: "#ff8000" parses as 0xff8000 and becomes
      // 0xff8000ff.
      v = Color::FromRgba(digits == 6 ? (value << 8) | 0xffu : value);
      return;
    }
    ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
  }
  // The preset alpha of 1 survives when the array has three numbers.
  float f[4] = {1, 1, 1, 1};
  detail::ReadFloats(j, ctx, f, 3, 4, "a colour [r, g, b] or [r, g, b, a] (0 to 1) or \"#rrggbb\"");
  v = {f[0], f[1], f[2], f[3]};
}

namespace detail {

long long ReadInteger(const Json& j, LoadContext& ctx) {
  // Unsigned values also answer true to is_number_integer, so they must be tested first; otherwise
  // one above the long long maximum would be converted without a range check.
  if (j.is_number_unsigned()) {
    unsigned long long u = j.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
      ctx.Fail("integer " + std::to_string(u) + " is out of range for this field");
    return static_cast<long long>(u);
  }
  if (j.is_number_integer()) return j.get<long long>();
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 2^63 is exact in a double; anything at or past it does not convert.
    constexpr double kLimit = 9223372036854775808.0;
    // 3.0 is taken as 3 and 3.5 is refused. NaN fails here too, as it never equals itself, while
    // infinity passes and is caught by the next line.
    if (d != std::trunc(d)) ctx.Fail("expected an integer, found " + Json(d).dump());
    if (d >= kLimit || d < -kLimit) ctx.Fail("integer " + Json(d).dump() + " is out of range for this field");
    return static_cast<long long>(d);
  }
  ctx.Fail(std::string("expected an integer, found ") + JsonTypeName(j));
}

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "something else";
  }
}

float ReadNumber(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + JsonTypeName(j));
  return ReadNumberAs<float>(j, ctx);
}

double ReadFiniteNumber(const Json& j, LoadContext& ctx, double largest) {
  double d = j.get<double>();
  // The negated comparison also refuses NaN, which a plain "greater than" test would let through.
  if (!(std::fabs(d) <= largest)) ctx.Fail("the number " + Json(d).dump() + " is out of range for this field");
  return d;
}

// A number as the author wrote it: whole numbers without a fraction, a
// float field's value in the float's own shortest form (1e+20, not 1.0000000200408773e+20).
std::string LimitNumberText(double v) {
  char buf[64];
  // Below 2^53 in size a whole double converts exactly, so 1000.0 prints as "1000".
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) return std::to_string(static_cast<long long>(v));
  auto res = static_cast<double>(static_cast<float>(v)) == v
                 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                 : std::to_chars(buf, buf + sizeof buf, v);
  // to_chars adds no terminating zero, so the end pointer bounds the text.
  return std::string(buf, res.ptr);
}

void CheckNumberLimits(double v, const FieldLimits& l, LoadContext& ctx) {
  // Both bounds are allowed values; NaN fails both comparisons and is reported.
  if (v >= l.lo && v <= l.hi) return;
  ctx.Fail("the number " + LimitNumberText(v) + " is outside what this field takes (" + LimitNumberText(l.lo) + " to " +
           LimitNumberText(l.hi) + ")");
}

void CheckCountLimit(size_t count, const FieldLimits& l, LoadContext& ctx) {
  if (count <= l.maxCount) return;
  ctx.Fail(std::to_string(count) + " entries, more than this field takes (" + std::to_string(l.maxCount) + ")");
}

void ReadFloats(const Json& j, LoadContext& ctx, float* out, int minCount, int maxCount, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    ctx.Fail(std::string("expected ") + what + ", found " + (j.is_array() ? "an array of " + std::to_string(j.size())
                                                                          : std::string(JsonTypeName(j))));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail(ctx.path + "/" + std::to_string(i), std::string("expected a number, found ") + JsonTypeName(j[i]));
    std::string base = ctx.path;
    // The path is lengthened so that a range error names the element, such as "/position/1", and
    // is put back for the next one.
    ctx.path = base + "/" + std::to_string(i);
    out[i] = ReadNumberAs<float>(j[i], ctx);
    ctx.path = base;
  }
}

GameObject* ReadObjectRef(const Json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
    ctx.Fail(std::string("expected a reference {\"ref\": \"Path/To/Object\"}, found ") + JsonTypeName(j));
  std::string path = j["ref"].get<std::string>();
  // With no resolver set, each path counts as missing.
  GameObject* go = ctx.resolve ? ctx.resolve(path) : nullptr;
  if (!go) ctx.Fail("reference to a missing object '" + path + "'");
  return go;
}

// Null means that the reference names no type, which PickComponent takes as no further
// restriction.
const TypeInfo* ComponentTypeFromRef(const Json& j, LoadContext& ctx) {
  if (!j.contains("component")) return nullptr;
  if (!j["component"].is_string()) ctx.Fail("expected a component type name in \"component\"");
  const TypeInfo* t = TypeRegistry::Instance().Find(j["component"].get<std::string>());
  if (!t) ctx.Fail("unknown component type '" + j["component"].get<std::string>() + "'");
  return t;
}

Component* PickComponent(GameObject* go, const TypeInfo* requested, const std::function<bool(Component*)>& isT) {
  for (auto& c : go->components()) {
    if (!isT(c.get())) continue;
    if (!requested) return c.get();
    const TypeInfo* t = c->Type();
    if (t && t->IsA(*requested)) return c.get();
  }
  return nullptr;
}

Json WriteRef(const GameObject* target, SaveContext& ctx, const char* component) {
  std::string path;
  // A null target, or one outside the saved tree, becomes JSON null, which the handle traits read
  // back as a null handle.
  if (!ctx.RelativePath(target, path)) return nullptr;
  Json out = {{"ref", path}};
  if (component) out["component"] = component;
  return out;
}

}  // namespace detail
}  // namespace engine
