// The engine's diagnostics: one line each, always to stderr (stdout carries
// only what a command is asked to print).
#pragma once

#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Silent };

class Log {
 public:
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static void Debug(const std::string& line);
  static void Info(const std::string& line);
  static void Warning(const std::string& line);
  static void Error(const std::string& line);
};

}  // namespace engine
