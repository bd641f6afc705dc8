// The attribution token generator: the committed token file is what the
// generator makes from the game's star milestones, and tokens never collide.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/resources/Resources.h"
#include "sdk/analytics/EStarTotal.h"
#include "tools/tokengen/TokenGen.h"

namespace {

TEST(TokenGen, TheCommittedFileIsTheGeneratedOne) {
  Velmaro::Analytics::SendEvenLog::EStarTotal stars;
  std::vector<std::string> keys;
  for (int t : stars.Thresholds()) keys.push_back(stars.MilestoneName(t));
  std::ifstream in(engine::Resources::Root() + "/E_Android", std::ios::binary);
  ASSERT_TRUE(in) << "content/E_Android is missing";
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), tokengen::TokenFile(keys)) << "regenerate it with glassfall-tokengen content/E_Android";
}

TEST(TokenGen, TokensAreTwelveLowerCaseLettersOrDigitsAndAllDifferent) {
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i) keys.push_back("key_" + std::to_string(i));
  keys.push_back("key_0");  // the same key twice still gets two tokens
  std::vector<std::string> tokens = tokengen::TokensFor(keys);
  ASSERT_EQ(tokens.size(), keys.size());
  std::set<std::string> seen;
  for (const auto& t : tokens) {
    ASSERT_EQ(t.size(), 12u);
    for (char c : t) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << t;
    EXPECT_TRUE(seen.insert(t).second) << t;
  }
  // A token depends on its key only (while nothing collides).
  EXPECT_EQ(tokengen::TokensFor({"key_7"}).front(), tokens[7]);
}

}  // namespace
