// Lines of the form name=value.
#include "framework/tools/SdkUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Map = std::map<std::string, std::string>;

// A line splits at its first '=', so "key=x=y" keeps "x=y". Lines without '=' or without a name
// are dropped, and the first of two equal names wins. Spaces and '\r' are kept.
TEST(SdkUtilsTest, PropsStringToDict) {
  struct Props {
    const char* text;
    Map expected;
  } cases[] = {
      {"a=1\nb=\n=c\na=2\nd", {{"a", "1"}, {"b", ""}}},
      {"", {}},
      {"key=x=y", {{"key", "x=y"}}},
      {"win=1\r\nmac=2\r\n", {{"win", "1\r"}, {"mac", "2\r"}}},
      {" spaced = kept ", {{" spaced ", " kept "}}},
      {"\n\nlast=1", {{"last", "1"}}},
  };
  for (const Props& c : cases) EXPECT_EQ(Velmaro::SdkUtils::PropsStringToDict(c.text), c.expected) << c.text;
}

}  // namespace
