/*
 * Drives the LanguageManager singleton through language changes, start-up, and text and picture
 * lookups, against the content the fixture provides. A change passes through SetLanguage, which
 * updates the current language, the stored preference and the font hint and then broadcasts a
 * message. ApplyInitialLanguage picks the language from the stored preference or, without one,
 * from the device region. Lookups fall back rather than fail: texts to their key, pictures to the
 * English folder and then to null.
 */
#include "localisation/LanguageManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/core/MessageCenter.h"
#include "tests/localisation/LocalisationFixture.h"

using Velmaro::ToolUtil::LanguageManager;

namespace {

// Counts "AmendInitLanguageTool" broadcasts for as long as it lives.
struct ChangeCounter {
  int count = 0;
  LanguageType seen = LanguageType::Key;
  ChangeCounter() {
    // The listener is registered under this object and the name "count", and its callback captures
    // this, so it must be removed before the counter goes away.
    Velmaro::ToolUtil::MessageCenter::AddMsgListener(
        "AmendInitLanguageTool", {this, "count", [this](Velmaro::ToolUtil::MessageEntity* m) {
                                    // The broadcast carries no message object, so a listener has
                                    // to ask the manager for the new language, as the callback
                                    // does.
                                    EXPECT_EQ(m, nullptr);
                                    ++count;
                                    seen = LanguageManager::Instance()->LanguageType();
                                  }});
  }
  ~ChangeCounter() {
    // Removal passes the same owner and name with a null callback: those two identify the
    // listener.
    Velmaro::ToolUtil::MessageCenter::RemoveMsgListener("AmendInitLanguageTool", {this, "count", nullptr});
  }
};

}  // namespace

class LanguageManagerTest : public testwb::LocalisationFixture {
 protected:
  LanguageManager* lm() { return LanguageManager::Instance(); }
};

// The manager sits on an object of its own in the persistent scene, so it does not belong to a
// scene that gets unloaded.
TEST_F(LanguageManagerTest, IsOnePersistentInstanceThatStartsInEnglish) {
  LanguageManager* a = lm();
  EXPECT_EQ(a, lm());
  EXPECT_EQ(a->gameObject()->name, "LanguageManager");
  EXPECT_EQ(a->LanguageType(), LanguageType::En);
  EXPECT_EQ(a->gameObject()->scene(), engine->PersistentScene());
  EXPECT_NE(a->_mainFont, nullptr);
}

// The language's number is the column looked up in the key's row. A missing row, a row too short
// for that column and an empty cell all give the key back, so a caller gets a visible text instead
// of "".
TEST_F(LanguageManagerTest, TextsOfTheCurrentLanguageWithTheKeyAsFallback) {
  struct Case {
    LanguageType lang;
    const char* key;
    const char* expected;
  } cases[] = {
      {LanguageType::En, "Level", "Level"},        // the first row of a key wins over a later duplicate
      {LanguageType::PT, "Level", "Nível"},
      {LanguageType::JP, "Play", "プレイ"},
      {LanguageType::Thai, "Play", "เล่น"},
      {LanguageType::Ar, "Play", "العب"},
      {LanguageType::Br, "Level", "Fase"},          // column 18
      {LanguageType::MX, "Level", "Nivel"},
      {LanguageType::Key, "Level", "Level"},        // the key column
      {LanguageType::Key, "Play", "Play"},
      {LanguageType::En, "Missing", "Missing"},     // no row
      {LanguageType::En, "level", "level"},         // keys are case-sensitive
      {LanguageType::My, "Get", "Get"},             // an empty cell
      {LanguageType::PT, "Short", "Curto"},
      {LanguageType::Ru, "Short", "Short"},         // a row shorter than the column
      {LanguageType::MX, "Short", "Short"},
      {LanguageType::En, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(language::MemberName(c.lang)) + " " + c.key);
    lm()->SetLanguage(c.lang);
    EXPECT_EQ(lm()->GetTextByKey(c.key), c.expected);
  }
}

// The value replaces the "*" in the translated text: "50" gives "Get 50 coins" in English. An
// empty value still removes the asterisk and leaves both spaces around it.
TEST_F(LanguageManagerTest, FormattedTextsPutTheValueAtTheFirstAsterisk) {
  struct Case {
    LanguageType lang;
    const char* key;
    const char* value;
    const char* expected;
  } cases[] = {
      {LanguageType::En, "Get", "50", "Get 50 coins"},
      {LanguageType::PT, "Get", "500", "Ganha 500 moedas"},
      {LanguageType::JP, "Get", "50", "50コイン"},
      {LanguageType::CN, "Get", "7", "获得 7 金币"},
      {LanguageType::En, "Two", "X", "aXb"},          // the text after a second "*" is dropped
      {LanguageType::En, "Plain", "50", "Plain"},     // no "*": the key, not the translation
      {LanguageType::En, "Missing", "50", "Missing"},
      {LanguageType::My, "Get", "50", "Get"},          // empty cell: the key, which has no "*"
      {LanguageType::En, "Get", "", "Get  coins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(language::MemberName(c.lang)) + " " + c.key);
    lm()->SetLanguage(c.lang);
    // The last argument is the text widget that would receive the main font; null asks for the
    // string alone.
    EXPECT_EQ(lm()->GetTextByKey(c.key, c.value, nullptr), c.expected);
  }
}

// Br has texts of its own in the table, yet its expected name is "English", the same as for Key.
TEST_F(LanguageManagerTest, LanguageNames) {
  struct Case {
    LanguageType lang;
    const char* name;
  } cases[] = {{LanguageType::Key, "English"}, {LanguageType::En, "English"}, {LanguageType::PT, "português"},
               {LanguageType::Br, "English"},  {LanguageType::MX, "español"}, {LanguageType::Kr, "한국인"}};
  for (const auto& c : cases) {
    lm()->SetLanguage(c.lang);
    EXPECT_EQ(lm()->GetNameByKey(), c.name);
  }
}

// PT stands for the languages that are not CJK: it expects the SC hint, the same as CN. The loop
// runs on one manager, so each hint must replace the one before it.
TEST_F(LanguageManagerTest, SetLanguageStoresBroadcastsAndHintsTheCjkFace) {
  ChangeCounter counter;
  struct Case {
    LanguageType lang;
    engine::FontLanguage hint;
  } cases[] = {{LanguageType::JP, engine::FontLanguage::JP}, {LanguageType::Kr, engine::FontLanguage::KR},
               {LanguageType::TW, engine::FontLanguage::TC}, {LanguageType::CN, engine::FontLanguage::SC},
               {LanguageType::PT, engine::FontLanguage::SC}};
  int n = 0;
  for (const auto& c : cases) {
    lm()->SetLanguage(c.lang);
    ++n;
    EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), language::ToInt(c.lang));
    EXPECT_EQ(engine::Prefs::KindOf("AmendInitLanguageType"), engine::Prefs::Kind::Int);
    EXPECT_EQ(engine::Font::languageHint(), c.hint);
    // Comparing with n after each step catches both a missing broadcast and a doubled one.
    EXPECT_EQ(counter.count, n);
    EXPECT_EQ(counter.seen, c.lang) << "listeners see the new language";
  }
}

// The values run from 0 (Key) to 19 (MX), so 20 is the first one past the end. PT is set first to
// show that English is actively chosen, not just left over, and the stored number must be the
// corrected 1, not 20.
TEST_F(LanguageManagerTest, AValueOutsideTheEnumerationChoosesEnglish) {
  lm()->SetLanguage(LanguageType::PT);
  lm()->SetLanguage(static_cast<LanguageType>(20));
  EXPECT_EQ(lm()->LanguageType(), LanguageType::En);
  EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), 1);
  lm()->SetLanguage(static_cast<LanguageType>(-3));
  EXPECT_EQ(lm()->GetTextByKey("Level"), "Level");
}

// Region codes match in either case, as "us" and "US" show. GB, MY and an empty region lead to
// English; MY is a region here and must not be mistaken for LanguageType::My.
TEST_F(LanguageManagerTest, TheFirstStartFollowsTheDeviceRegionAndStoresIt) {
  struct Case {
    const char* region;
    LanguageType expected;
  } cases[] = {{"BR", LanguageType::Br}, {"us", LanguageType::En}, {"US", LanguageType::En}, {"JP", LanguageType::JP},
               {"GB", LanguageType::En}, {"MY", LanguageType::En}, {"", LanguageType::En},   {"MX", LanguageType::MX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    engine::Prefs::DeleteAll();
    // Russian is not expected in any case, so a call that changed nothing would show. SetLanguage
    // also stores its choice, so the key is deleted next; otherwise this would count as a later
    // start and the region would be ignored.
    lm()->SetLanguage(LanguageType::Ru);
    engine::Prefs::DeleteKey("AmendInitLanguageType");
    services::DeviceLocale::SetRegionOverride(c.region);
    // Created after the SetLanguage call above, so that only the broadcast of ApplyInitialLanguage
    // is counted.
    ChangeCounter counter;
    lm()->ApplyInitialLanguage();
    EXPECT_EQ(lm()->LanguageType(), c.expected);
    EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), language::ToInt(c.expected));
    EXPECT_EQ(counter.count, 1);
  }
}

TEST_F(LanguageManagerTest, ALaterStartUsesTheStoredChoiceWhateverTheRegion) {
  // Written straight to the preferences, so the manager first learns of Korean through
  // ApplyInitialLanguage. The region BR would give Br if it were consulted.
  engine::Prefs::SetInt("AmendInitLanguageType", language::ToInt(LanguageType::Kr));
  services::DeviceLocale::SetRegionOverride("BR");
  lm()->ApplyInitialLanguage();
  EXPECT_EQ(lm()->LanguageType(), LanguageType::Kr);
}

TEST_F(LanguageManagerTest, AStoredValueThatIsNotALanguageReadsAsEnglish) {
  struct Case {
    bool asText;
    // One past the last language, below the first, far out of range, and a text where a number
    // belongs. The text case ignores its value field; "PT" is not read as a language name either.
    int value;
  } cases[] = {{false, 20}, {false, -1}, {false, 1 << 30}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.asText) engine::Prefs::SetString("AmendInitLanguageType", "PT");
    else engine::Prefs::SetInt("AmendInitLanguageType", c.value);
    // With JP as the region, treating a bad value like a missing one would give Japanese, so the
    // English result proves that the region is not consulted.
    services::DeviceLocale::SetRegionOverride("JP");
    lm()->ApplyInitialLanguage();
    EXPECT_EQ(lm()->LanguageType(), LanguageType::En);
    EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), 1) << "the store is repaired";
    EXPECT_EQ(lm()->GetTextByKey("Level"), "Level");
  }
}

// The path of the returned picture shows which folder it came from: banner exists for PT, while
// only_en is found in the English folder. Key has no banner of its own here, so it also ends at
// Imgs/En.
TEST_F(LanguageManagerTest, PicturesFallBackToEnglishThenToNone) {
  lm()->SetLanguage(LanguageType::PT);
  auto own = lm()->GetImgByKey("banner");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->path, "Imgs/PT/banner");
  auto fallback = lm()->GetImgByKey("only_en");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->path, "Imgs/En/only_en");
  EXPECT_EQ(lm()->GetImgByKey("nowhere"), nullptr);
  EXPECT_EQ(lm()->GetImgByKey(""), nullptr);
  EXPECT_EQ(lm()->GetImgByKey("../Imgs/En/banner"), nullptr) << "no way out of the picture folders";
  lm()->SetLanguage(LanguageType::Key);
  auto keyLang = lm()->GetImgByKey("banner");
  ASSERT_NE(keyLang, nullptr);
  EXPECT_EQ(keyLang->path, "Imgs/En/banner");
}

// For tests that alter the table file first and only then ask for the manager.
class LanguageManagerWithoutTable : public testwb::LocalisationFixture {};

TEST_F(LanguageManagerWithoutTable, AMissingTableShowsKeysAndLoadsNoFont) {
  // Must come before Instance(): the checks follow right after that call with no separate load
  // step, so the manager reads the table as it is created.
  std::filesystem::remove(content.path() / "DataAssets/LanguageConfig.json");
  LanguageManager* lm = LanguageManager::Instance();
  EXPECT_TRUE(lm->DicLanguageManager.empty());
  EXPECT_EQ(lm->_mainFont, nullptr);
  lm->SetLanguage(LanguageType::PT);
  EXPECT_EQ(lm->GetTextByKey("Level"), "Level");
  EXPECT_EQ(lm->GetTextByKey("Get", "5", nullptr), "Get");
}

TEST_F(LanguageManagerWithoutTable, AMalformedTableIsReportedAndLeftEmpty) {
  // The number 3 stands where a string is required. FromJsonText throws a ContentError for this,
  // which must not escape from Instance(); lookups then return their keys.
  WriteTable(R"({"_dataArray":[{"Items":["Level", 3]}]})");
  LanguageManager* lm = LanguageManager::Instance();
  EXPECT_TRUE(lm->DicLanguageManager.empty());
  EXPECT_EQ(lm->GetTextByKey("Level"), "Level");
}

// Passing a widget only sets its font, and does so whether or not the key is found. The overload
// that inserts a value does the same.
TEST_F(LanguageManagerTest, ATextWidgetGetsTheMainFontEvenForAMissingKey) {
  auto* text = engine::GameObject::Create("Caption")->AddComponent<engine::Text>();
  text->text = "unchanged";
  ASSERT_EQ(text->font, nullptr);
  EXPECT_EQ(lm()->GetTextByKey("NoSuchKey", text), "NoSuchKey");
  EXPECT_EQ(text->font, lm()->_mainFont);
  EXPECT_EQ(text->text, "unchanged") << "the caller writes the text";
  auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Text>();
  lm()->GetTextByKey("Get", "5", other);
  EXPECT_EQ(other->font, lm()->_mainFont);
}

// Without a table the manager has no main font, so the lookup must leave the widget's font as it
// was, here null.
TEST_F(LanguageManagerWithoutTable, WithoutAFontTextWidgetsKeepTheirs) {
  std::filesystem::remove(content.path() / "DataAssets/LanguageConfig.json");
  auto* text = engine::GameObject::Create("Caption")->AddComponent<engine::Text>();
  LanguageManager::Instance()->GetTextByKey("Level", text);
  EXPECT_EQ(text->font, nullptr);
}
