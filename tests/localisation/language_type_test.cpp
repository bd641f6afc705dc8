/*
 * Pins down the language enumeration: the integers, member names, display names and dropdown
 * labels, and the language chosen for a region code. The integers matter outside the enumeration,
 * since they are stored as the player's choice and serve as column numbers in the text table.
 * Changing one would therefore shift saved choices and table columns alike.
 */
#include "localisation/LanguageType.h"

#include <gtest/gtest.h>

TEST(LanguageType, MembersNamesAndLabels) {
  struct Row {
    int value;
    const char* member;
    const char* display;
    const char* label;
  } rows[] = {
      {0, "Key", "English", "Key"},           {1, "En", "English", "English"},
      {2, "PT", "português", "葡葡萄牙"},     {3, "JP", "日本語", "日本"},
      {4, "Thai", "ประเทศไทย", "泰国"},      {5, "Ru", "русский", "俄语"},
      {6, "My", "Bahasa Malaysia", "My"},     {7, "Vi", "Tiếng Việt", "越南"},
      {8, "Ar", "العربية", "Ar"},             {9, "Tr", "Türkçe", "Tr"},
      {10, "Phi", "Pilipinas", "菲律宾"},     {11, "CN", "中文(简体)", "CN"},
      {12, "De", "Deutsch", "德国"},          {13, "IDN", "Indonesia", "印度尼西亚"},
      {14, "Es", "español", "西班牙"},        {15, "Fr", "français", "法国"},
      {16, "TW", "中文(繁体)", "台灣"},       {17, "Kr", "한국인", "韩国"},
      {18, "Br", "English", "巴西"},          {19, "MX", "español", "墨西哥"},
  };
  // Fails when a language is added without a row here, which the loop alone would not notice.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(language::kCount));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.member);
    auto t = language::FromInt(r.value);
    // Stops before the optional is dereferenced, which would be undefined if it were empty.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(language::ToInt(*t), r.value);
    EXPECT_EQ(language::MemberName(*t), r.member);
    // The way back goes through the member name, as display names are not unique: Key, En and Br
    // all show "English".
    EXPECT_EQ(language::FromMemberName(r.member), t);
    EXPECT_EQ(language::DisplayName(*t), r.display);
    EXPECT_EQ(language::DropdownLabel(*t), r.label);
    EXPECT_EQ(language::All()[static_cast<size_t>(r.value)], *t);
  }
}

TEST(LanguageType, ValuesOutsideTheEnumerationAreRejectedOrReadAsEnglish) {
  // Just below the range, just above its last value 19, and far outside.
  for (int v : {-1, 20, 1000}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(language::FromInt(v).has_value());
    EXPECT_FALSE(language::IsValid(v));
    // The cast goes around the check in FromInt, so the name functions meet a value without a
    // member.
    auto t = static_cast<LanguageType>(v);
    EXPECT_EQ(language::DisplayName(t), "English");
    EXPECT_EQ(language::MemberName(t), "");
    EXPECT_EQ(language::DropdownLabel(t), "");
  }
  EXPECT_FALSE(language::FromMemberName("pt").has_value());
  // MemberName gives "" for an invalid value, so "" must not lead back to a language.
  EXPECT_FALSE(language::FromMemberName("").has_value());
}

// Codes match exactly: "BR" gives Br, while "br" and "BR " fall back to English. MY, SA and TR
// also give English, although My, Ar and Tr are members.
TEST(LanguageType, RegionCodesSelectTheFirstLanguage) {
  struct Case {
    const char* region;
    LanguageType expected;
  } cases[] = {
      {"BR", LanguageType::Br},   {"US", LanguageType::En},  {"us", LanguageType::En},  {"br", LanguageType::En},
      {"GB", LanguageType::En},   {"MY", LanguageType::En},  {"", LanguageType::En},    {"PT", LanguageType::PT},
      {"JP", LanguageType::JP},   {"TH", LanguageType::Thai}, {"RU", LanguageType::Ru}, {"VN", LanguageType::Vi},
      {"PH", LanguageType::Phi},  {"CN", LanguageType::CN},  {"DE", LanguageType::De},  {"ID", LanguageType::IDN},
      {"ES", LanguageType::Es},   {"FR", LanguageType::Fr},  {"TW", LanguageType::TW},  {"KR", LanguageType::Kr},
      {"MX", LanguageType::MX},   {"SA", LanguageType::En},  {"TR", LanguageType::En},  {"BR ", LanguageType::En},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    EXPECT_EQ(language::FromRegion(c.region), c.expected);
  }
}
