/*
 * Takes ExcelData tables to JSON text and back, feeds FromJsonText malformed documents, and loads
 * a table by resource path. The parsing tests work on strings alone; the loading test needs real
 * files, so its fixture points the global resource root at a temporary folder and puts the old
 * root back afterwards.
 */
#include "localisation/ExcelData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "tests/localisation/TestWorkbook.h"
#include "tests/support/EngineFixture.h"

TEST(ExcelManager, JsonTextRoundTripsAndKeepsUtf8Readable) {
  ExcelData::ExcelManager table;
  // The quote inside a cell, the line break and the empty cell each have to survive the trip: the
  // first two need escaping in JSON, and the third must not be dropped.
  table._dataArray = {{{"Level", "Level", "Nível", "関\"卡"}}, {{"Empty", "", "x\ny"}}};
  std::string text = table.ToJsonText();
  EXPECT_NE(text.find("\"Nível\""), std::string::npos) << "non-ASCII text is written as is";
  // rfind with position 0 matches at the very start or nowhere, so this pins the layout too: the
  // first row begins on a new line.
  EXPECT_EQ(text.rfind("{\"_dataArray\":[\n{\"Items\":[\"Level\"", 0), 0u);
  ExcelData::ExcelManager back = ExcelData::ExcelManager::FromJsonText(text, "t.json");
  EXPECT_EQ(back._dataArray, table._dataArray);

  ExcelData::ExcelManager empty;
  EXPECT_TRUE(ExcelData::ExcelManager::FromJsonText(empty.ToJsonText(), "e.json")._dataArray.empty());
}

TEST(ExcelManager, MalformedAssetsAreContentErrorsThatSayWhere) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {"not json", "line 1, column 2: syntax error while parsing value"},
      {"[]", "expected an object"},
      {"{}", "missing \"_dataArray\""},
      {R"({"_dataArray":{}})", "/_dataArray: expected an array"},
      {R"({"_dataArray":[{"Items":["a"]},3]})", "/_dataArray/1: expected an object"},
      {R"({"_dataArray":[{"items":[]}]})", "/_dataArray/0: missing \"Items\""},
      {R"({"_dataArray":[{"Items":["a",42]}]})", "/_dataArray/0/Items/1: expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ExcelData::ExcelManager::FromJsonText(c.json, "DataAssets/Bad.json");
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("DataAssets/Bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

class ExcelManagerResource : public testsupport::EngineFixture {
 protected:
  // The old root is saved in the initialiser list, before the body replaces it. The destructor
  // body runs before the members are destroyed, so the root has left the folder by the time dir
  // deletes it.
  ExcelManagerResource() : _oldRoot(engine::Resources::Root()) {
    std::filesystem::create_directories(dir.path() / "DataAssets");
    engine::Resources::SetRoot(dir.path().string());
  }
  ~ExcelManagerResource() override { engine::Resources::SetRoot(_oldRoot); }
  testwb::TempDir dir;

 private:
  std::string _oldRoot;
};

TEST_F(ExcelManagerResource, LoadsAsAResourceAndIsAbsentWithoutAFile) {
  EXPECT_EQ(engine::Resources::Load<ExcelData::ExcelManager>("DataAssets/LanguageConfig"), nullptr);
  testwb::WriteText(dir.File("DataAssets/Other.json"), R"({"_dataArray":[{"Items":["Play","Play","Jogar"]}]})");
  auto table = engine::Resources::Load<ExcelData::ExcelManager>("DataAssets/Other");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->path, "DataAssets/Other");
  ASSERT_EQ(table->_dataArray.size(), 1u);
  EXPECT_EQ(table->_dataArray[0].Items[2], "Jogar");
}
