// The attribution token table: the text format of "E_Android" and the
// shipped file itself.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/EStarTotal.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"
#include "tests/sdk/analytics_test_support.h"
#include "tests/support/TempDir.h"

using Velmaro::Analytics::ReadTrackEvenTxt;
using Table = std::unordered_map<std::string, std::string>;

namespace analytics_test {
namespace {

// Checks the path of the attribution tokens from text to lookup: ParseTable turns alternating key
// and token lines into a map, and the ReadTrackEvenTxt holder fills TextDic from the "E_Android"
// resource when it is made and answers GetContentByKey from it. The holder is shared state, so a
// test that wants another table either replaces TextDic or destroys the holder after pointing the
// resources elsewhere. The last test compares the real resource with the milestones that
// EStarTotal names.
class TokenTableTest : public AnalyticsTest {};

TEST_F(TokenTableTest, TextFormat) {
  struct Case {
    const char* what;
    std::string text;
    Table table;
  };
  // The first token of a repeated key wins and reading ends there: with k1, k2, k1, k3 the second
  // k1 stops the loop, so neither "c" nor k3 gets in.
  const Case cases[] = {
      {"pairs of lines", "game_fix_001\naaa\ngame_fix_005\nbbb\n", {{"game_fix_001", "aaa"}, {"game_fix_005", "bbb"}}},
      {"no final line feed", "game_fix_001\naaa", {{"game_fix_001", "aaa"}}},
      {"an empty key line ends the table", "game_fix_001\naaa\n\ngame_fix_005\nbbb\n", {{"game_fix_001", "aaa"}}},
      {"carriage returns stay in the lines", "game_fix_001\r\naaa\r\n", {{"game_fix_001\r", "aaa\r"}}},
      {"odd line count: the last key gets the empty token", "game_fix_001\naaa\ngame_fix_005",
       {{"game_fix_001", "aaa"}, {"game_fix_005", ""}}},
      {"an empty token line is kept", "game_fix_001\n\ngame_fix_005\nbbb", {{"game_fix_001", ""}, {"game_fix_005", "bbb"}}},
      {"a duplicate key stops loading", "k1\na\nk2\nb\nk1\nc\nk3\nd\n", {{"k1", "a"}, {"k2", "b"}}},
      {"empty text", "", {}},
      {"spaces are not trimmed", " k \n v \n", {{" k ", " v "}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTrackEvenTxt::ParseTable(c.text), c.table) << c.what;
}

TEST_F(TokenTableTest, ADuplicateKeyIsTraced) {
  ReadTrackEvenTxt::ParseTable("k1\na\nk1\nb\n");
  EXPECT_TRUE(Traced("The Key :k1 exists in and dictionary"));
}

TEST_F(TokenTableTest, CarriageReturnKeysDoNotMatchTheMilestoneName) {
  auto* holder = ReadTrackEvenTxt::Instance();
  // Replaces whatever the holder loaded, so the lookups below see this single pair.
  holder->TextDic = ReadTrackEvenTxt::ParseTable("game_fix_001\r\nabc\r\n");
  EXPECT_FALSE(holder->GetContentByKey("game_fix_001").has_value());
  EXPECT_EQ(holder->GetContentByKey("game_fix_001\r"), std::optional<std::string>("abc\r"));
}

TEST_F(TokenTableTest, TheHolderLivesOnItsOwnSceneObjectAndIsMadeAgainAfterDestruction) {
  ReadTrackEvenTxt* first = ReadTrackEvenTxt::Instance();
  EXPECT_EQ(first->gameObject()->name, "ReadTrackEvenTxt");
  EXPECT_EQ(ReadTrackEvenTxt::Instance(), first);
  // Emptied before the destruction, so a hit at the end can come only from a table loaded anew.
  first->TextDic.clear();
  engine::Destroy(first->gameObject());
  RunFrames(1);
  ReadTrackEvenTxt* second = ReadTrackEvenTxt::Instance();
  ASSERT_NE(second, nullptr);
  // The new holder loads the table again.
  EXPECT_TRUE(second->GetContentByKey("game_fix_001").has_value());
}

// Points the resources at another folder for one test and back again.
class ResourcesRootSwap {
 public:
  // The initializer list saves the old root before the body changes it. The cache is cleared too,
  // or an asset already loaded from the old folder could be served for the new one.
  explicit ResourcesRootSwap(const std::string& dir) : _previous(engine::Resources::Root()) {
    engine::Resources::SetRoot(dir);
    engine::Resources::ClearCache();
  }
  // Runs on an early return from a failed ASSERT as well. Declare the swap after its TempDir: it
  // is then destroyed first, and the root moves back before the folder goes.
  ~ResourcesRootSwap() {
    engine::Resources::SetRoot(_previous);
    engine::Resources::ClearCache();
  }

 private:
  std::string _previous;
};

TEST_F(TokenTableTest, TheHolderLoadsTheResourceOnceThroughTheResources) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: no E_Android at all
    // nullopt means the key is absent, while "" means the key is there with an empty token.
    std::optional<std::string> token001, token005;
  };
  const Case cases[] = {
      {"missing resource: an empty table", std::nullopt, std::nullopt, std::nullopt},
      {"a duplicate key keeps what came before it", "game_fix_001\naaa\ngame_fix_001\nbbb\ngame_fix_005\nccc\n",
       "aaa", std::nullopt},
      {"carriage returns: nothing matches", "game_fix_001\r\naaa\r\ngame_fix_005\r\nccc\r\n", std::nullopt,
       std::nullopt},
      {"odd line count", "game_fix_001\naaa\ngame_fix_005", "aaa", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // holder reads it. Binary mode keeps the line ends as given.
    if (c.file) std::ofstream(dir / "E_Android", std::ios::binary) << *c.file;
    ResourcesRootSwap swap(dir.path());
    // A holder left from the case before would keep its old table. It has to go at once, since no
    // frame runs before the next Instance() call.
    if (ReadTrackEvenTxt::instance) engine::DestroyImmediate(ReadTrackEvenTxt::instance->gameObject());
    ReadTrackEvenTxt* holder = ReadTrackEvenTxt::Instance();
    EXPECT_EQ(holder->GetContentByKey("game_fix_001"), c.token001);
    EXPECT_EQ(holder->GetContentByKey("game_fix_005"), c.token005);
    // The table is read when the holder is made, never again.
    std::ofstream(dir / "E_Android", std::ios::binary | std::ios::trunc) << "game_fix_010\nzzz\n";
    // With the cache empty, a second read would find the new text, so the missing game_fix_010
    // shows that ReadTextToDic kept the loaded table.
    engine::Resources::ClearCache();
    holder->ReadTextToDic();
    EXPECT_FALSE(ReadTrackEvenTxt::Instance()->GetContentByKey("game_fix_010").has_value());
  }
}

TEST_F(TokenTableTest, WithoutTheResourceEveryAttributionEventEndsWithNoToken) {
  StartNotReady();
  testsupport::TempDir dir;
  ResourcesRootSwap swap(dir.path());
  // Ten stars reach three milestones in one call, and each lookup without a token leaves one trace
  // line.
  Velmaro::Analytics::CData::GameStart(10);
  EXPECT_TRUE(local.attribution->Events().empty());
  int nulls = 0;
  for (const auto& t : traces) nulls += t == "token:null";
  EXPECT_EQ(nulls, 3);  // game_fix_001, 005 and 010
}

TEST_F(TokenTableTest, TheShippedFileHasATokenForEveryStarMilestone) {
  auto asset = engine::Resources::Load<engine::TextAsset>("E_Android");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->text.find('\r'), std::string::npos);

  // The expected keys come from the code, so a new threshold needs its key and token in the
  // resource too.
  Velmaro::Analytics::SendEvenLog::EStarTotal stars;
  std::vector<std::string> expectedKeys;
  for (int t : stars.Thresholds()) expectedKeys.push_back(stars.MilestoneName(t));

  // The file in order: key, token, ..., and nothing after the last pair.
  std::vector<std::string> lines;
  size_t start = 0;
  // Collects only lines closed by a line feed and leaves start just past the last one. For "a\nb"
  // that gives one line and start 2 against size 3, which the next check reports.
  for (size_t lf; (lf = asset->text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(asset->text.substr(start, lf - start));
  EXPECT_EQ(start, asset->text.size()) << "the last line has no line feed";
  ASSERT_EQ(lines.size(), 2 * expectedKeys.size());

  std::set<std::string> tokens;
  for (size_t i = 0; i < expectedKeys.size(); ++i) {
    EXPECT_EQ(lines[2 * i], expectedKeys[i]);
    EXPECT_TRUE(IsMadeOf(lines[2 * i + 1], 12, "abcdefghijklmnopqrstuvwxyz0123456789")) << lines[2 * i + 1];
    EXPECT_TRUE(tokens.insert(lines[2 * i + 1]).second) << "repeated token " << lines[2 * i + 1];
  }

  auto* holder = ReadTrackEvenTxt::Instance();
  // Equal sizes show that no key was dropped as a duplicate and none was added.
  EXPECT_EQ(holder->TextDic.size(), expectedKeys.size());
  for (size_t i = 0; i < expectedKeys.size(); ++i)
    EXPECT_EQ(holder->GetContentByKey(expectedKeys[i]), std::optional<std::string>(lines[2 * i + 1]));
}

}  // namespace
}  // namespace analytics_test
