/*
 * Writes numbers as text or JSON, sending whole doubles through int64_t so that they lose their
 * fraction part.
 */
#include "sdk/analytics/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace Velmaro::Analytics {

namespace {
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53: every whole double below is exact in int64
}

std::string ShortestNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Minus zero passes this test too and is written as "0".
  if (v == std::trunc(v) && std::fabs(v) < kExactIntegers) return std::to_string(static_cast<int64_t>(v));
  char buf[64];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

engine::Json CountJson(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < kExactIntegers) return static_cast<int64_t>(v);
  return v;
}

std::string PaddedWhole(double v, int width) {
  std::string digits = std::isfinite(v) ? std::to_string(static_cast<int64_t>(std::trunc(v))) : ShortestNumber(v);
  // Padding only adds characters: with width 4, 5 becomes "0005" and 12345 keeps all its digits.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace Velmaro::Analytics
