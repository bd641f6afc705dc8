/*
 * Checks how the progress record is loaded, repaired and saved under the preference key
 * "Tambolin". Constructing a Game_Info reads whatever is stored at that moment, and Save writes
 * the whole record back, so a test puts its text in place first and builds the record afterwards.
 * Damaged or out-of-range text still has to give a usable record, with the unreadable parts listed
 * and the old text kept as a backup. World indices count from 0, while the level numbers passed to
 * GetStar count from 1.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/session/Game_Info.h"
#include "framework/core/SessionLog.h"

namespace {

class GameInfoTest : public ::testing::Test {
 protected:
  // Preferences are switched to memory before a test body builds a record, so the tests neither
  // read nor change stored progress.
  GameInfoTest() { engine::Prefs::UseMemory(); }
};

TEST_F(GameInfoTest, FirstStartHasDefaultsAndWritesNothing) {
  Game_Info info;
  EXPECT_FALSE(info.WasStored());
  EXPECT_EQ(info.Coin, 0);
  EXPECT_EQ(info.Levels, (std::vector<int>{1, 1, 1, 1, 1}));
  ASSERT_EQ(info.Stars.size(), 5u);
  EXPECT_EQ(info.Stars[0].size(), 80u);
  EXPECT_EQ(info.Stars[4].size(), 20u);
  EXPECT_EQ(info.StoreBallInfo.size(), 22u);
  EXPECT_EQ(info.StoreBottleInfo.size(), 9u);
  EXPECT_EQ(info.TargetBottles[1][25], 5);  // world 2, level 26
  // Building the record must not store it; that is left to Save.
  EXPECT_FALSE(engine::Prefs::HasKey("Tambolin"));
}

TEST_F(GameInfoTest, StoredFormIsCompactInDeclarationOrder) {
  Game_Info info;
  info.Coin = 230;
  info.Stars[0][0] = 3;
  info.StoreBallInfo[2] = true;
  std::vector<std::string> lines;
  SessionLog::SetSink([&](const std::string& l) { lines.push_back(l); });
  info.Save();
  // The sink refers to the local vector, so it has to be removed before the test returns.
  SessionLog::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"saved"}));
  std::string text = engine::Prefs::GetString("Tambolin");
  // Searching backwards from position 0 can match at the start alone, which makes this a "begins
  // with" check.
  EXPECT_EQ(text.rfind("{\"Coin\":230,\"Levels\":[1,1,1,1,1],\"Stars\":[[3,0,0", 0), 0u) << text;
  size_t balls = text.find("\"BallIndex\":0,\"BottleIndex\":0,\"StoreBallInfo\":[false,false,true,false");
  size_t target = text.find(",\"TargetBottles\":[[1,1,2,2,2,2,2,1,1,2");
  EXPECT_NE(balls, std::string::npos);
  EXPECT_NE(target, std::string::npos);
  EXPECT_LT(balls, target);
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(text.back(), '}');
}

TEST_F(GameInfoTest, RoundTripIsByteForByte) {
  Game_Info a;
  a.Coin = 12345;
  a.Levels = {7, 1, 1, 1, 1};
  a.Stars[0][5] = 2;
  a.BallIndex = 4;
  a.StoreBottleInfo[8] = true;
  a.TargetBottles[0][0] = 9;
  a.Save();
  std::string first = engine::Prefs::GetString("Tambolin");
  // The second record is built from what the first one saved. Saving it unchanged must give the
  // same text, so no member may be lost, reordered or reformatted on the way.
  Game_Info b;
  EXPECT_TRUE(b.WasStored());
  EXPECT_EQ(b.Coin, 12345);
  EXPECT_EQ(b.TargetBottles[0][0], 9);  // a stored table overrides the compiled-in one
  b.Save();
  EXPECT_EQ(engine::Prefs::GetString("Tambolin"), first);
}

TEST_F(GameInfoTest, ExtraMembersAreDroppedAndArraysKeepTheirStoredLength) {
  // Eighty-one ones, one more than world 1 has levels.
  std::string stars81 = "[";
  for (int i = 0; i < 81; ++i) stars81 += (i ? ",1" : "1");
  stars81 += "]";
  engine::Prefs::SetString("Tambolin", "{\"Coin\":5,\"Extra\":[1,2],\"Stars\":[" + stars81 + ",[0,0]],\"Levels\":[3,2]}");
  Game_Info info;
  EXPECT_EQ(info.Coin, 5);
  ASSERT_EQ(info.Stars.size(), 2u);
  EXPECT_EQ(info.Stars[0].size(), 80u);  // a row is cut to the world's designed levels
  EXPECT_EQ(info.Levels.size(), 2u);
  // Reads past the stored length count as first-start values; writes grow the array.
  EXPECT_EQ(info.GetLevels(4), 1);
  EXPECT_EQ(info.GetStar(3, 5), 0);
  // Level 80 is the last kept entry, Stars[0][79], and reads 1. Level 81 was cut off and reads 0.
  EXPECT_EQ(info.GetStar(0, 80), 1);
  EXPECT_EQ(info.GetStar(0, 81), 0);
  // Writing index 4 into a two-entry array fills the gap at indices 2 and 3 with the first-start
  // value 1.
  info.SetLevels(4, 6);
  EXPECT_EQ(info.Levels, (std::vector<int>{3, 2, 1, 1, 6}));
  EXPECT_EQ(info.TargetBottles.size(), 5u);  // missing member: the compiled-in table
  info.Save();
  EXPECT_EQ(engine::Prefs::GetString("Tambolin").find("Extra"), std::string::npos);
}

// Pairs a stored text with the names UnreadableMembers should give, where "*" stands for the text
// as a whole, and with the coins that should survive.
struct Damaged {
  const char* stored;
  std::vector<std::string> unreadable;
  int coin;
};

TEST_F(GameInfoTest, UnreadablePartsFallBackToFirstStartValues) {
  // A single bad element costs the whole member: [[1,"x"]] brings back all five default star rows.
  // A number too large for an int, such as 99999999999, counts as unreadable and is not clamped.
  const Damaged cases[] = {
      {"not json at all", {"*"}, 0},
      {"[1,2,3]", {"*"}, 0},
      {"{\"Coin\":\"lots\",\"Levels\":[2,2,2,2,2]}", {"Coin"}, 0},
      {"{\"Coin\":7,\"Levels\":null}", {"Levels"}, 7},
      {"{\"Coin\":7,\"Stars\":[[1,\"x\"]]}", {"Stars"}, 7},
      {"{\"Coin\":99999999999}", {"Coin"}, 0},
      {"{\"Coin\":8,\"StoreBallInfo\":[true,1]}", {"StoreBallInfo"}, 8},
  };
  for (const auto& c : cases) {
    engine::Prefs::SetString("Tambolin", c.stored);
    Game_Info info;
    EXPECT_EQ(info.UnreadableMembers(), c.unreadable) << c.stored;
    EXPECT_EQ(info.Coin, c.coin) << c.stored;
    EXPECT_EQ(info.Stars.size(), 5u) << c.stored;
    EXPECT_EQ(info.StoreBallInfo.size(), 22u) << c.stored;
    EXPECT_EQ(info.Levels.size(), 5u) << c.stored;
  }
}

// The keys of the backups of the progress record.
std::vector<std::string> Backups() {
  std::vector<std::string> out;
  // BackedUpKey maps a backup to the key it was copied from. The record's own key is not counted
  // as a backup, which is why the tests below expect exactly one.
  for (const auto& k : engine::Prefs::Keys())
    if (engine::Prefs::BackedUpKey(k) == "Tambolin") out.push_back(k);
  return out;
}

TEST_F(GameInfoTest, ADamagedTextKeepsEveryMemberThatStillReadsAndACopyOfItself) {
  // The three texts carry the same coins, levels and ball index around different damage, so one
  // set of expectations fits them all.
  const std::string cases[] = {
      // One bad byte (invalid UTF-8) between two members.
      "{\"Coin\":500,\xff\"Levels\":[4,3,1,1,1],\"BallIndex\":2}",
      // A broken bracket in the middle: the members before and after still read.
      "{\"Coin\":500,\"Stars\":[[3,2,1],[1,\"Levels\":[4,3,1,1,1],\"BallIndex\":2}",
      // Cut short by a torn write.
      "{\"Coin\":500,\"Levels\":[4,3,1,1,1],\"BallIndex\":2,\"StoreBallInfo\":[tr",
  };
  for (const std::string& text : cases) {
    // Also clears the backup left by the previous case, which would upset the count of one.
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString("Tambolin", text);
    Game_Info info;
    // Asserted because front() on an empty vector is undefined.
    ASSERT_FALSE(info.UnreadableMembers().empty()) << text;
    EXPECT_EQ(info.UnreadableMembers().front(), "*") << text;
    EXPECT_EQ(info.Coin, 500) << text;
    EXPECT_EQ(info.Levels, (std::vector<int>{4, 3, 1, 1, 1})) << text;
    EXPECT_EQ(info.BallIndex, 2) << text;
    EXPECT_EQ(info.Stars.size(), 5u) << text;
    // The text as it was is kept before anything replaces it, once.
    std::vector<std::string> kept = Backups();
    ASSERT_EQ(kept.size(), 1u) << text;
    EXPECT_EQ(engine::Prefs::GetString(kept[0]), text);
    EXPECT_EQ(kept[0].rfind("Tambolin.backup.", 0), 0u) << kept[0];
    // Saving replaces the damaged text with a sound one, so the next load reports nothing and adds
    // no second backup.
    info.Save();
    Game_Info again;
    EXPECT_TRUE(again.UnreadableMembers().empty()) << engine::Prefs::GetString("Tambolin");
    EXPECT_EQ(again.Coin, 500);
    EXPECT_EQ(Backups().size(), 1u);
  }
}

TEST_F(GameInfoTest, StoredValuesPastWhatTheGameHoldsAreBroughtBackIntoRange) {
  std::string row(1, '[');
  // The row starts with 3, goes on with the largest int up to index 79, and ends in a long tail of
  // ones. Loading has to cut the tail and bring the huge values down to 3.
  for (int i = 0; i < 200000; ++i) row += i == 0 ? "3" : i < 80 ? ",2147483647" : ",1";
  row += "]";
  engine::Prefs::SetString("Tambolin", "{\"Coin\":2147483647,\"Levels\":[2147483647,-2147483648,0,2,1],\"Stars\":[" + row +
                                            "],\"BallIndex\":-5,\"TargetBottles\":[[2147483647,-3,2]]}");
  Game_Info info;
  EXPECT_EQ(info.Coin, Game_Info::kMaxCoins);
  // Too large becomes one past the last level; the negative entry and the 0 both become 1; 2 and 1
  // are in range and stay.
  EXPECT_EQ(info.Levels, (std::vector<int>{Game_Info::kMaxLevel + 1, 1, 1, 2, 1}));
  ASSERT_EQ(info.Stars.size(), 1u);
  ASSERT_EQ(info.Stars[0].size(), 80u);
  EXPECT_EQ(info.Stars[0][0], 3);
  EXPECT_EQ(info.Stars[0][79], 3);
  EXPECT_EQ(info.BallIndex, 0);
  EXPECT_EQ(info.TargetBottles[0], (std::vector<int>{Game_Info::kMaxTargetBottles, 0, 2}));
  EXPECT_EQ(Backups().size(), 1u);  // what was stored is kept as it was
  // Sums saturate: a reward on top of the most coins keeps the most.
  info.AddCoins(300);
  EXPECT_EQ(info.Coin, Game_Info::kMaxCoins);
  // The smallest int is written as a subtraction because 2147483648 itself does not fit an int.
  // Coins stop at 0 and do not go negative.
  info.AddCoins(-2147483647 - 1);
  EXPECT_EQ(info.Coin, 0);
  // The setter applies the same upper limit as loading does.
  info.SetLevels(0, 2147483647);
  EXPECT_EQ(info.GetLevels(0), Game_Info::kMaxLevel + 1);
}

}  // namespace
