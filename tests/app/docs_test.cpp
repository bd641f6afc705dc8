// The pages in docs/ stay true to the program: every option glassfall takes
// and every script command it knows is described where a reader looks for it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/input/Script.h"
#include "tests/app/RunGlassfall.h"

namespace {

// Tests run in the source tree.
std::string ReadDoc(const std::string& name) {
  std::ifstream in("docs/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> LongOptions(const std::string& help) {
  std::set<std::string> out;
  std::regex option(R"((^|[ ,])(--[a-z][a-z0-9-]*))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // Only option columns: the first words of an indented line.
    std::string head = line.substr(0, line.find("  ", 2));
    for (std::sregex_iterator it(head.begin(), head.end(), option), end; it != end; ++it)
      out.insert((*it)[2].str());
  }
  return out;
}

TEST(Docs, EveryOptionOfTheProgramIsDescribedInTheCommandLinePage) {
  Output o = RunGlassfall("--help-all");
  ASSERT_EQ(o.status, 0);
  std::set<std::string> options = LongOptions(o.out);
  options.erase("--help");
  options.erase("--help-all");
  ASSERT_GE(options.size(), 5u) << "the help text changed shape:\n" << o.out;
  const std::string page = ReadDoc("command-line.md");
  ASSERT_FALSE(page.empty()) << "docs/command-line.md is missing";
  for (const auto& opt : options) EXPECT_NE(page.find("`" + opt), std::string::npos) << opt << " is not described";
}

TEST(Docs, EveryScriptCommandIsDescribedInTheScriptsPage) {
  const std::string page = ReadDoc("scripts.md");
  ASSERT_FALSE(page.empty()) << "docs/scripts.md is missing";
  for (const auto& name : engine::ScriptCommands::Names()) {
    bool described = page.find("`" + name + " ") != std::string::npos || page.find("`" + name + "`") != std::string::npos;
    EXPECT_TRUE(described) << "script command " << name << " is not described";
  }
}

}  // namespace
