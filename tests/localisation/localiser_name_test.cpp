/*
 * Tests how an object name is split into a tag and then read in two ways, as a text key with an
 * optional value and as a picture key with a size flag. Both readings are made for every marked
 * name, whatever components the object has.
 */
#include "localisation/LocaliserName.h"

#include <gtest/gtest.h>

using Velmaro::ToolUtil::LocaliserName;

TEST(LocaliserName, TagsKeysValuesAndPictures) {
  struct Case {
    const char* name;
    const char* tag;
    const char* textKey;
    // No '=' gives nullopt, while "Get=" gives an empty value; the two must stay distinct.
    std::optional<std::string> value;
    // The tag up to its first '#'. "Get=5#" thus reads as picture "Get=5", but as text Get with
    // value "5#".
    const char* pictureKey;
    bool nativeSize;
  } cases[] = {
      {"Title-Play", "Play", "Play", std::nullopt, "Play", false},
      {"A-B-C", "B", "B", std::nullopt, "B", false},
      {"Button-", "", "", std::nullopt, "", false},
      {"-Play", "Play", "Play", std::nullopt, "Play", false},
      {"A--C", "", "", std::nullopt, "", false},
      {"Reward-Get=50", "Get=50", "Get", "50", "Get=50", false},
      {"Reward-Get=50=7-x", "Get=50=7", "Get", "50", "Get=50=7", false},
      {"Reward-Get=", "Get=", "Get", "", "Get=", false},
      {"Logo-banner#", "banner#", "banner#", std::nullopt, "banner", true},
      {"Logo-banner#big", "banner#big", "banner#big", std::nullopt, "banner", true},
      {"Both-Get=5#", "Get=5#", "Get", "5#", "Get=5", true},
      {"Title-Skip ads, lose rewards.", "Skip ads, lose rewards.", "Skip ads, lose rewards.", std::nullopt,
       "Skip ads, lose rewards.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = LocaliserName::Parse(c.name);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->tag, c.tag);
    EXPECT_EQ(parsed->textKey, c.textKey);
    EXPECT_EQ(parsed->textValue, c.value);
    EXPECT_EQ(parsed->pictureKey, c.pictureKey);
    EXPECT_EQ(parsed->nativeSize, c.nativeSize);
  }
}

TEST(LocaliserName, NamesWithoutADashAreNotMarked) {
  // '=' and '#' alone do not mark a name; only a dash does.
  for (const char* name : {"", "Title", "Get=50", "Logo#"}) EXPECT_FALSE(LocaliserName::Parse(name).has_value()) << name;
}
