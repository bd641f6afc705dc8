// Every reading of the wall clock goes through Clock, so tests can move time
// (by days, across midnight) without waiting.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace engine {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  // Tests: fix the clock at t; Advance moves it. Restore returns to the real clock.
  static void Set(TimePoint t);
  static void Advance(std::chrono::seconds by);
  static void Restore();
  static bool IsFixed();

  // Local calendar time of t, as the game stores it.
  static std::string FormatLocal(TimePoint t, const char* format = "%Y-%m-%d %H:%M:%S");
  static std::string NowLocalString() { return FormatLocal(Now()); }
  // The years a stored date may name.
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2200;
  // Parses "yyyy-MM-dd HH:mm:ss" (or "yyyy-MM-dd") as local time; false when
  // malformed or outside kFirstYear..kLastYear.
  static bool ParseLocal(const std::string& text, TimePoint& out);
  // Seconds since the Unix epoch.
  static long long UnixSeconds(TimePoint t);
};

}  // namespace engine
