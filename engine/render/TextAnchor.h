// TextAnchor: where text sits in its box (UI) or around its origin (TextMesh).
// In templates: the name ("MiddleCenter") or its number (0..8).
#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0 left / top, 0.5 centre, 1 right / bottom.
inline float AnchorX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AnchorY(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

const char* TextAnchorName(TextAnchor a);
bool ParseTextAnchor(const std::string& name, TextAnchor& out);

template <>
struct FieldTraits<TextAnchor> {
  static std::string Name() { return "TextAnchor"; }
  static void Read(TextAnchor& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      if (!ParseTextAnchor(j.get<std::string>(), v))
        ctx.Fail("unknown text anchor '" + j.get<std::string>() + "' (expected UpperLeft ... LowerRight)");
      return;
    }
    long long n = 0;
    FieldTraits<long long>::Read(n, j, ctx);
    if (n < 0 || n > 8) ctx.Fail("text anchor out of range 0..8: " + std::to_string(n));
    v = static_cast<TextAnchor>(n);
  }
  static Json Write(const TextAnchor& v, SaveContext&) { return TextAnchorName(v); }
  static void Copy(const TextAnchor& s, TextAnchor& d, CloneContext&) { d = s; }
};

}  // namespace engine
