/*
 * Filters each diagnostic line against one process-wide atomic threshold, Warning at the start,
 * and prints those that pass to stderr behind their level's prefix.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {
std::atomic<LogLevel> g_level{LogLevel::Warning};

void Write(LogLevel level, const char* prefix, const std::string& line) {
  // Relies on the enum's order: Silent ranks above Error, so with that threshold nothing is
  // printed.
  if (level < g_level.load()) return;
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }
void Log::Debug(const std::string& line) { Write(LogLevel::Debug, "debug: ", line); }
void Log::Info(const std::string& line) { Write(LogLevel::Info, "", line); }
void Log::Warning(const std::string& line) { Write(LogLevel::Warning, "warning: ", line); }
void Log::Error(const std::string& line) { Write(LogLevel::Error, "error: ", line); }

}  // namespace engine
