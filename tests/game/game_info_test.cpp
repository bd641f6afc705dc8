#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/session/Game_Info.h"
#include "framework/core/SessionLog.h"

namespace {

class GameInfoTest : public ::testing::Test {
 protected:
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
  SessionLog::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"saved"}));
  std::string text = engine::Prefs::GetString("Tambolin");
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
  Game_Info b;
  EXPECT_TRUE(b.WasStored());
  EXPECT_EQ(b.Coin, 12345);
  EXPECT_EQ(b.TargetBottles[0][0], 9);  // a stored table overrides the compiled-in one
  b.Save();
  EXPECT_EQ(engine::Prefs::GetString("Tambolin"), first);
}

TEST_F(GameInfoTest, ExtraMembersAreDroppedAndArraysKeepTheirStoredLength) {
  std::string stars81 = "[";
  for (int i = 0; i < 81; ++i) stars81 += (i ? ",1" : "1");
  stars81 += "]";
  engine::Prefs::SetString("Tambolin", "{\"Coin\":5,\"Extra\":[1,2],\"Stars\":[" + stars81 + ",[0,0]],\"Levels\":[3,2]}");
  Game_Info info;
  EXPECT_EQ(info.Coin, 5);
  ASSERT_EQ(info.Stars.size(), 2u);
  EXPECT_EQ(info.Stars[0].size(), 81u);
  EXPECT_EQ(info.Levels.size(), 2u);
  // Reads past the stored length count as first-start values; writes grow the array.
  EXPECT_EQ(info.GetLevels(4), 1);
  EXPECT_EQ(info.GetStar(3, 5), 0);
  EXPECT_EQ(info.GetStar(0, 81), 1);
  info.SetLevels(4, 6);
  EXPECT_EQ(info.Levels, (std::vector<int>{3, 2, 1, 1, 6}));
  EXPECT_EQ(info.TargetBottles.size(), 5u);  // missing member: the compiled-in table
  info.Save();
  EXPECT_EQ(engine::Prefs::GetString("Tambolin").find("Extra"), std::string::npos);
}

struct Damaged {
  const char* stored;
  std::vector<std::string> unreadable;
  int coin;
};

TEST_F(GameInfoTest, UnreadablePartsFallBackToFirstStartValues) {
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

}  // namespace
