#include "engine/json/Record.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace engine::detail {

namespace {

// Whole values up to 2^53 are written as integers: every one of them is exact
// in a double, so the text reads back to the same number.
constexpr double kWholeLimit = 9007199254740992.0;

bool IsWhole(double v) { return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= kWholeLimit; }

}  // namespace

Json FloatToJson(float v) {
  if (!std::isfinite(v)) return nullptr;  // JSON has no infinities or NaN
  // Below 2^24 every whole float needs all its digits anyway.
  if (IsWhole(v) && std::fabs(v) < 16777216.0f && !(v == 0 && std::signbit(v))) return static_cast<long long>(v);
  // The shortest decimal that reads back as this float, handed over as the
  // double nearest to it: the writer's shortest double form is that decimal.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = '\0';
  if (std::strpbrk(buf, ".eE") == nullptr && v != 0) return std::strtoll(buf, nullptr, 10);  // "16777216"
  return std::strtod(buf, nullptr);
}

Json DoubleToJson(double v) {
  if (!std::isfinite(v)) return nullptr;
  if (IsWhole(v) && !(v == 0 && std::signbit(v))) return static_cast<long long>(v);
  return v;  // the writer already prints the shortest form of a double
}

bool ReadWholeNumber(const Json& j, long double lo, long double hi, long double& out) {
  long double n = 0;
  if (j.is_number_unsigned())
    n = static_cast<long double>(j.get<unsigned long long>());
  else if (j.is_number_integer())
    n = static_cast<long double>(j.get<long long>());
  else if (j.is_number_float() && IsWhole(j.get<double>()))
    n = static_cast<long double>(j.get<double>());  // 3.0 is a whole number
  else
    return false;
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

}  // namespace engine::detail
