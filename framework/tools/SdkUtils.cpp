#include "framework/tools/SdkUtils.h"

#include <sstream>

namespace Velmaro {

std::map<std::string, std::string> SdkUtils::PropsStringToDict(const std::string& str) {
  std::map<std::string, std::string> dict;
  std::istringstream lines(str);
  for (std::string line; std::getline(lines, line, '\n');) {
    const size_t p = line.find('=');
    if (p == std::string::npos || p == 0) continue;
    dict.emplace(line.substr(0, p), line.substr(p + 1));  // emplace keeps the first line of a name
  }
  return dict;
}

}  // namespace Velmaro
