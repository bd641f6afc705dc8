// Game_Info: the player's progress record (coins, level frontier and stars per
// world, chosen and owned looks, the par table), stored under "Tambolin".
#pragma once

#include <string>
#include <vector>

#include "game/session/SaveInfo.h"

class Game_Info : public SaveInfo {
 public:
  static constexpr int kWorlds = 5;
  static constexpr int kBalls = 22;
  static constexpr int kBottles = 9;
  static const std::vector<int>& DesignedLevels();  // 80, 30, 20, 20, 20
  // The resource folder of a world's level templates and solutions (world from 1): "Prefabs/Level3".
  static std::string LevelFolder(int world);
  static std::vector<std::vector<int>> DefaultTargetBottles();
  // What the record holds at most. Coins and frontiers saturate there (a
  // reward past kMaxCoins is cut to it), and a stored value past a limit is
  // brought back to it when the record is read: sums and counts over the
  // record then never overflow an int.
  static constexpr int kMaxCoins = 999'999'999;
  static constexpr int kMaxLevel = 1'000'000;  // the highest level number of a world, drawn levels included
  static constexpr int kMaxStars = 3;
  static constexpr int kMaxTargetBottles = 99;

  // Stored members, in this order.
  int Coin = 0;
  std::vector<int> Levels;
  std::vector<std::vector<int>> Stars;
  int BallIndex = 0;
  int BottleIndex = 0;
  std::vector<bool> StoreBallInfo;
  std::vector<bool> StoreBottleInfo;
  std::vector<std::vector<int>> TargetBottles = DefaultTargetBottles();

  Game_Info();

  // Bounds-safe reads: a stored array may be shorter than the game expects;
  // a missing entry reads as its first-start value.
  int GetLevels(int world) const;
  int GetStar(int world, int level) const;  // level from 1
  bool OwnsBall(int index) const;
  bool OwnsBottle(int index) const;
  // Writes that grow a short array with first-start values up to the index.
  void SetLevels(int world, int frontier);  // clamped to 1..kMaxLevel + 1
  // Adds (or, negative, takes) coins, saturating at 0 and kMaxCoins.
  void AddCoins(int amount);
  void SetOwnsBall(int index, bool owned);
  void SetOwnsBottle(int index, bool owned);

 protected:
  void Init() override;
  engine::Json ToJson() const override;
  std::vector<std::string> FromJson(const engine::Json& json) override;
  std::vector<std::string> Sanitise() override;
};
