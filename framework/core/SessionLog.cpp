/*
 * Hands each line to one optional sink, kept in a function-local static so that it exists on first
 * use.
 */
#include "framework/core/SessionLog.h"

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SessionLog::Emit(const std::string& line) {
  if (Sink()) Sink()(line);
}

void SessionLog::SetSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }
