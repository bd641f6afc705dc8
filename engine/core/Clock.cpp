/*
 * Serves a process-wide time that is either the system clock or a fixed time point, and converts
 * time points to and from local calendar text. The optional g_fixed is the switch: while it is
 * empty, Now reads real time. g_mutex guards that one value, and formatting and parsing never
 * consult it.
 */
#include "engine/core/Clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<Clock::TimePoint> g_fixed;
}  // namespace

Clock::TimePoint Clock::Now() {
  std::lock_guard lock(g_mutex);
  return g_fixed ? *g_fixed : std::chrono::system_clock::now();
}

void Clock::Set(TimePoint t) {
  std::lock_guard lock(g_mutex);
  g_fixed = t;
}

void Clock::Advance(std::chrono::seconds by) {
  std::lock_guard lock(g_mutex);
  // Advancing a real clock also fixes it: the current system time plus the step becomes the new
  // value and then stands still.
  g_fixed = (g_fixed ? *g_fixed : std::chrono::system_clock::now()) + by;
}

void Clock::Restore() {
  std::lock_guard lock(g_mutex);
  g_fixed.reset();
}

bool Clock::IsFixed() {
  std::lock_guard lock(g_mutex);
  return g_fixed.has_value();
}

std::string Clock::FormatLocal(TimePoint t, const char* format) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  // strftime returns 0 when the text and its terminator exceed the 64 bytes, so an overlong result
  // becomes an empty string.
  return std::string(buf, n);
}

bool Clock::ParseLocal(const std::string& text, TimePoint& out) {
  std::tm tm{};
  int consumed = 0;
  int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                           &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed);
  if (fields == 6 && consumed == static_cast<int>(text.size())) {
  } else {
    // The first scan may have filled some fields, so they are cleared; a bare date then means
    // midnight.
    tm = {};
    fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &consumed);
    if (fields != 3 || consumed != static_cast<int>(text.size())) return false;
  }
  // Refused, not wrapped: a time point counts nanoseconds in 64 bits, which
  // reach only from 1678 to 2262; stored dates stay well inside.
  if (tm.tm_year < kFirstYear || tm.tm_year > kLastYear) return false;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour < 0 || tm.tm_hour > 23 ||
      tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 || tm.tm_sec > 60)
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // With -1, mktime works out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  // Kept because mktime rewrites tm: 2023-02-30 comes back as 2 March, month 2 against the saved
  // 1, and is refused.
  const int year = tm.tm_year, month = tm.tm_mon, day = tm.tm_mday;
  std::time_t tt = std::mktime(&tm);
  if (tt == static_cast<std::time_t>(-1)) return false;
  // mktime rolls a day past the month's end into the next month: such a date is malformed.
  if (tm.tm_year != year || tm.tm_mon != month || tm.tm_mday != day) return false;
  out = std::chrono::system_clock::from_time_t(tt);
  return true;
}

long long Clock::UnixSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace engine
