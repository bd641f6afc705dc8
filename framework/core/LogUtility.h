// The SDK's log facility: every trace line of the SDK is handed here, built in
// full by its caller, and discarded: the shipped game writes no trace output.
// Tests may attach a sink to read the lines.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace Velmaro {

class LogUtility {
 public:
  static LogUtility* instance();
  void Log(const std::string& text);
  void LogError(const std::string& text);

  // Tests: receives every line (error lines flagged); null detaches.
  void SetSink(std::function<void(const std::string& text, bool error)> sink);

 private:
  std::mutex _mutex;
  std::function<void(const std::string&, bool)> _sink;
};

}  // namespace Velmaro
