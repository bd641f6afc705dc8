// SdkUtils: parses lines of the form name=value (settings handed over by a
// service) into a map.
#pragma once

#include <map>
#include <string>

namespace Velmaro {

class SdkUtils {
 public:
  // One entry per line "name=value" (split at the first "="; the value may
  // be empty). The first line of a name wins; lines without "=" or beginning
  // with it are skipped. Nothing is trimmed: a carriage return at the end of
  // a line stays in its value.
  static std::map<std::string, std::string> PropsStringToDict(const std::string& str);
};

}  // namespace Velmaro
