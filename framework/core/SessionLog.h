// Session events in a fixed line format (level-loaded, win, fail, saved,
// page): printed on stdout by `glassfall --verbose`, read by tests.
#pragma once

#include <functional>
#include <string>

class SessionLog {
 public:
  static void Emit(const std::string& line);
  // Receives every line; null detaches.
  static void SetSink(std::function<void(const std::string&)> sink);
};
