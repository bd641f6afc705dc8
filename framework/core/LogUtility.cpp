/*
 * Passes log lines to one optional sink and drops them while none is set.
 */
#include "framework/core/LogUtility.h"

namespace Velmaro {

LogUtility* LogUtility::instance() {
  static LogUtility log;
  return &log;
}

void LogUtility::Log(const std::string& text) {
  // The sink runs under this non-recursive lock, so it must not log or call SetSink itself.
  std::lock_guard lock(_mutex);
  if (_sink) _sink(text, false);
}

void LogUtility::LogError(const std::string& text) {
  std::lock_guard lock(_mutex);
  if (_sink) _sink(text, true);
}

void LogUtility::SetSink(std::function<void(const std::string&, bool)> sink) {
  std::lock_guard lock(_mutex);
  _sink = std::move(sink);
}

}  // namespace Velmaro
