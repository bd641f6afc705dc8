// Records: plain structs stored as compact JSON objects. A record lists its
// members once, in order, and gets writing and reading from that list:
//
//   struct Progress {
//     int Coin = 0;
//     std::vector<int> Levels;
//     static void Describe(engine::RecordFields<Progress>& r) { r("Coin", &Progress::Coin)("Levels", &Progress::Levels); }
//   };
//   std::string text = engine::WriteRecord(progress);       // {"Coin":0,"Levels":[1,1]}
//   engine::RecordRead r = engine::ReadRecord(progress, text);
//
// Writing: one member per field, named as listed, in that order. Reading
// fills an existing object: arrays and maps are replaced whole (a stored
// array keeps its stored length), unknown members are ignored, and a member
// that is missing or of the wrong type keeps the value the object already
// had; such members are reported, so the caller pre-fills first-start values.
// Text that is not JSON reads as nothing read; reading never throws.
//
// Member types: bool, integers, enums, float, double, std::string,
// std::vector, std::map<std::string, V>, std::optional (null when empty),
// engine::Json (any value) and nested records. Floats are written in the
// shortest form that reads back to the same value, whole numbers without a
// fraction (1, 0.5, 0.1).
#pragma once

#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

// What a read did.
struct RecordRead {
  // The text was a JSON object (or the value had the record's shape at all).
  bool parsed = false;
  // Members that kept their previous value, as paths: "Coin", "Music.BGValue", "Items[2].Name".
  std::vector<std::string> fallbacks;
  bool Complete() const { return parsed && fallbacks.empty(); }
};

template <class T>
class RecordFields;

template <class V, class Enable = void>
struct RecordValue;  // no definition: the member's type cannot be stored in a record

namespace detail {

template <class T>
struct HasDescribe {
  template <class U>
  static auto Test(int) -> decltype(U::Describe(std::declval<RecordFields<U>&>()), std::true_type{});
  template <class U>
  static std::false_type Test(...);
  static constexpr bool value = decltype(Test<T>(0))::value;
};

// The JSON number of a float or double: a whole number as an integer, else
// the shortest decimal form that reads back to the same value.
Json FloatToJson(float v);
Json DoubleToJson(double v);
// A JSON integer (or a float with a whole value) that fits in [lo, hi].
bool ReadWholeNumber(const Json& j, long double lo, long double hi, long double& out);

}  // namespace detail

// How a record reads: the place to collect the members that fell back.
struct RecordReadContext {
  std::vector<std::string>* fallbacks;
  void FellBack(const std::string& path) const {
    if (fallbacks) fallbacks->push_back(path);
  }
};

// Value traits: Write makes the JSON, Read fills v and answers false when j
// has the wrong type (v is then left as it was).
template <>
struct RecordValue<bool> {
  static Json Write(bool v) { return v; }
  static bool Read(bool& v, const Json& j, const RecordReadContext&, const std::string&) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  }
};

template <class I>
struct RecordValue<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static Json Write(I v) { return v; }
  static bool Read(I& v, const Json& j, const RecordReadContext&, const std::string&) {
    long double n = 0;
    if (!detail::ReadWholeNumber(j, static_cast<long double>(std::numeric_limits<I>::min()),
                                 static_cast<long double>(std::numeric_limits<I>::max()), n))
      return false;
    if constexpr (sizeof(I) >= 8) {
      // long double may round a 64-bit value: take exact integers from the JSON itself.
      if (j.is_number_unsigned()) {
        v = static_cast<I>(j.get<unsigned long long>());
        return true;
      }
      if (j.is_number_integer()) {
        v = static_cast<I>(j.get<long long>());
        return true;
      }
    }
    v = static_cast<I>(n);
    return true;
  }
};

template <class E>
struct RecordValue<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static Json Write(E v) { return static_cast<U>(v); }
  static bool Read(E& v, const Json& j, const RecordReadContext& ctx, const std::string& path) {
    U n{};
    if (!RecordValue<U>::Read(n, j, ctx, path)) return false;
    v = static_cast<E>(n);
    return true;
  }
};

template <class F>
struct RecordValue<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static_assert(!std::is_same_v<F, long double>, "long double members are not stored");
  static Json Write(F v) {
    if constexpr (std::is_same_v<F, float>)
      return detail::FloatToJson(v);
    else
      return detail::DoubleToJson(v);
  }
  static bool Read(F& v, const Json& j, const RecordReadContext&, const std::string&) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (std::isfinite(d) && std::isinf(static_cast<F>(d))) return false;  // beyond a float's range
    v = static_cast<F>(d);
    return true;
  }
};

template <>
struct RecordValue<std::string> {
  static Json Write(const std::string& v) { return v; }
  static bool Read(std::string& v, const Json& j, const RecordReadContext&, const std::string&) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  }
};

// Any JSON value, kept as it is.
template <>
struct RecordValue<Json> {
  static Json Write(const Json& v) { return v; }
  static bool Read(Json& v, const Json& j, const RecordReadContext&, const std::string&) {
    v = j;
    return true;
  }
};

template <class V>
struct RecordValue<std::vector<V>> {
  static Json Write(const std::vector<V>& v) {
    Json out = Json::array();
    for (const auto& x : v) out.push_back(RecordValue<V>::Write(x));
    return out;
  }
  // Replaced whole, at the stored length; an element of the wrong type
  // rejects the whole array (elements that are records read leniently).
  static bool Read(std::vector<V>& v, const Json& j, const RecordReadContext& ctx, const std::string& path) {
    if (!j.is_array()) return false;
    std::vector<V> fresh;
    fresh.reserve(j.size());
    std::vector<std::string> inner;
    RecordReadContext local{&inner};
    for (size_t i = 0; i < j.size(); ++i) {
      V element{};
      if (!RecordValue<V>::Read(element, j[i], local, path + "[" + std::to_string(i) + "]")) return false;
      fresh.push_back(std::move(element));
    }
    for (auto& p : inner) ctx.FellBack(p);
    v = std::move(fresh);
    return true;
  }
};

template <class V>
struct RecordValue<std::map<std::string, V>> {
  static Json Write(const std::map<std::string, V>& v) {
    Json out = Json::object();
    for (const auto& [k, x] : v) out[k] = RecordValue<V>::Write(x);
    return out;
  }
  static bool Read(std::map<std::string, V>& v, const Json& j, const RecordReadContext& ctx,
                   const std::string& path) {
    if (!j.is_object()) return false;
    std::map<std::string, V> fresh;
    std::vector<std::string> inner;
    RecordReadContext local{&inner};
    for (auto it = j.begin(); it != j.end(); ++it) {
      V element{};
      if (!RecordValue<V>::Read(element, it.value(), local, path + "[" + it.key() + "]")) return false;
      fresh[it.key()] = std::move(element);
    }
    for (auto& p : inner) ctx.FellBack(p);
    v = std::move(fresh);
    return true;
  }
};

template <class V>
struct RecordValue<std::optional<V>> {
  static Json Write(const std::optional<V>& v) { return v ? RecordValue<V>::Write(*v) : Json(nullptr); }
  static bool Read(std::optional<V>& v, const Json& j, const RecordReadContext& ctx, const std::string& path) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    V value = v ? *v : V{};
    if (!RecordValue<V>::Read(value, j, ctx, path)) return false;
    v = std::move(value);
    return true;
  }
};

// The member list of record T, built once from T::Describe.
template <class T>
class RecordFields {
 public:
  struct Member {
    std::string name;
    std::function<Json(const T&)> write;
    std::function<bool(T&, const Json&, const RecordReadContext&, const std::string&)> read;
  };

  template <class V, class Owner>
  RecordFields& operator()(const char* name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the record or a base");
    for ([[maybe_unused]] const auto& m : _members) assert(m.name != name && "a record lists each member once");
    _members.push_back({name, [member](const T& t) { return RecordValue<V>::Write(t.*member); },
                        [member](T& t, const Json& j, const RecordReadContext& ctx, const std::string& path) {
                          return RecordValue<V>::Read(t.*member, j, ctx, path);
                        }});
    return *this;
  }

  const std::vector<Member>& members() const { return _members; }

  static const RecordFields& Of() {
    static const RecordFields fields = [] {
      RecordFields f;
      T::Describe(f);
      return f;
    }();
    return fields;
  }

 private:
  std::vector<Member> _members;
};

// Nested records: an object, read member by member into the existing value.
template <class T>
struct RecordValue<T, std::enable_if_t<detail::HasDescribe<T>::value>> {
  static Json Write(const T& v) {
    Json out = Json::object();
    for (const auto& m : RecordFields<T>::Of().members()) out[m.name] = m.write(v);
    return out;
  }
  static bool Read(T& v, const Json& j, const RecordReadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    for (const auto& m : RecordFields<T>::Of().members()) {
      std::string at = path.empty() ? m.name : path + "." + m.name;
      auto it = j.find(m.name);
      if (it == j.end() || !m.read(v, *it, ctx, at)) ctx.FellBack(at);
    }
    return true;
  }
};

// ---- the record API ------------------------------------------------------------

template <class T>
Json RecordToJson(const T& record) {
  static_assert(detail::HasDescribe<T>::value, "a record needs static void Describe(engine::RecordFields<T>&)");
  return RecordValue<T>::Write(record);
}

// The stored form: compact JSON, members in declaration order.
template <class T>
std::string WriteRecord(const T& record) {
  return DumpCompact(RecordToJson(record));
}

template <class T>
RecordRead ReadRecord(T& record, const Json& json) {
  static_assert(detail::HasDescribe<T>::value, "a record needs static void Describe(engine::RecordFields<T>&)");
  RecordRead result;
  if (!json.is_object()) {
    for (const auto& m : RecordFields<T>::Of().members()) result.fallbacks.push_back(m.name);
    return result;
  }
  result.parsed = true;
  RecordValue<T>::Read(record, json, RecordReadContext{&result.fallbacks}, "");
  return result;
}

template <class T>
RecordRead ReadRecord(T& record, std::string_view text) {
  Json json;
  if (!TryParseJson(text, json)) json = nullptr;
  return ReadRecord(record, json);
}
template <class T>
RecordRead ReadRecord(T& record, const std::string& text) {
  return ReadRecord(record, std::string_view(text));
}
template <class T>
RecordRead ReadRecord(T& record, const char* text) {
  return ReadRecord(record, std::string_view(text));
}

// Any storable value (not only records) to and from JSON: lists, maps,
// numbers, texts. FromJson leaves v as it was and answers false when j has
// the wrong type.
template <class V>
Json ValueToJson(const V& v) {
  return RecordValue<V>::Write(v);
}
template <class V>
bool ValueFromJson(V& v, const Json& j) {
  return RecordValue<V>::Read(v, j, RecordReadContext{nullptr}, "");
}

}  // namespace engine
