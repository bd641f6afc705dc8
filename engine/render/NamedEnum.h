// Template fields of enumerations written by name ("Sliced") or by number:
//   GLASSFALL_NAMED_ENUM(engine::Image::Type, "Simple", "Sliced", "Filled")
// placed at namespace scope in the .cpp that reflects the field.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "engine/core/Fields.h"

namespace engine {

// Base of the FieldTraits that the macro below defines for an enumeration. A name's position in
// the list is its value, so the enumerators must run 0, 1, 2 and so on in the order of the names.
template <class E, size_t N>
struct NamedEnumTraits {
  static const std::array<const char*, N>& Names();
  static std::string Name() { return "enum"; }
  static void Read(E& v, const Json& j, LoadContext& ctx) {
    const auto& names = Names();
    if (j.is_string()) {
      // The match is exact, including case.
      for (size_t i = 0; i < N; ++i)
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      std::string all;
      for (size_t i = 0; i < N; ++i) all += (i ? ", " : "") + std::string(names[i]);
      ctx.Fail("unknown value '" + j.get<std::string>() + "' (expected one of " + all + ")");
    }
    // Reading into a wide integer lets the range be tested before the cast: with three names, 0 to
    // 2 pass, while -1 and 3 reach Fail.
    long long n = 0;
    FieldTraits<long long>::Read(n, j, ctx);
    if (n < 0 || n >= static_cast<long long>(N)) ctx.Fail("value out of range: " + std::to_string(n));
    v = static_cast<E>(n);
  }
  static Json Write(const E& v, SaveContext&) {
    // A negative value becomes a huge size_t, so one comparison covers both ends; a value without
    // a name is written as its number.
    auto i = static_cast<size_t>(v);
    return i < N ? Json(Names()[i]) : Json(static_cast<long long>(i));
  }
  static void Copy(const E& s, E& d, CloneContext&) { d = s; }
};

}  // namespace engine

#define GLASSFALL_ENUM_COUNT(...) std::array<const char*, std::initializer_list<const char*>{__VA_ARGS__}.size()>
// Opens namespace engine itself, so it belongs outside any namespace, with E fully qualified. It
// must come before the first use of FieldTraits for E. Names() is inline, which lets a header hold
// the macro and be included by several sources.
#define GLASSFALL_NAMED_ENUM(E, ...)                                                                     \
  namespace engine {                                                                                     \
  template <>                                                                                            \
  struct FieldTraits<E> : NamedEnumTraits<E, std::initializer_list<const char*>{__VA_ARGS__}.size()> {}; \
  template <>                                                                                            \
  inline const std::array<const char*, std::initializer_list<const char*>{__VA_ARGS__}.size()>&         \
  NamedEnumTraits<E, std::initializer_list<const char*>{__VA_ARGS__}.size()>::Names() {                \
    static const GLASSFALL_ENUM_COUNT(__VA_ARGS__) names{__VA_ARGS__};                                   \
    return names;                                                                                        \
  }                                                                                                      \
  }
