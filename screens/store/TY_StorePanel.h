// TY_StorePanel: the store page, opened from the home page. Two shelves of
// looks from the look catalogue, balls and bottles, each item showing its
// price, or that it is owned (its choose button), or that it is the chosen
// one (the chosen mark). Buying takes the price in coins and does not choose;
// choosing needs an owned look. A rewarded ad grants 500 coins, which fly to
// the coin counter as 15 chips and are added 1.5 s after the reward. The
// banner ad is hidden while the page is shown. Every change is saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class Sprite;
class Transform;
}  // namespace engine

class TY_StoreTarget;

class TY_StorePanel : public KQ::ViewPage {
 public:
  enum class LookKind { Ball, Bottle };
  static constexpr int kRewardCoins = 500;
  static constexpr int kRewardChips = 15;
  static constexpr float kRewardDelay = 1.5f;
  static constexpr const char* kBannerLabel = "defult";  // the labels the ad layer knows the store by

  // Prices in coins, completed when the page is built: a price left at 0
  // becomes 2200 + 300 i for ball i and 200 + 800 i for bottle i; look 0 is free.
  std::vector<int> StoreBallCoin;
  std::vector<int> StoreBottleCoin;
  // The looks, from the look catalogue when the page is built.
  std::vector<std::shared_ptr<engine::Sprite>> StoreBallSpr;
  std::vector<std::shared_ptr<engine::Sprite>> StoreBottleSpr;
  engine::Handle<engine::Button> AddCoinBtn;
  engine::Handle<engine::Button> CloseBtn;
  engine::Handle<TY_StoreTarget> Target;  // the template of one item
  engine::Handle<engine::Transform> StoreBallContent;
  engine::Handle<engine::Transform> StoreBottleContent;
  engine::Handle<engine::Transform> Coin_Num;  // where the granted coins fly to
  std::vector<engine::Handle<TY_StoreTarget>> _ballTargets;
  std::vector<engine::Handle<TY_StoreTarget>> _bottleTargets;

  // Redraws what every item offers from the record.
  void RefreshUI();
  void Buy(LookKind kind, int index);
  void Choose(LookKind kind, int index);
  // Asks for the rewarded ad of the coin grant.
  void AddCoin();
  void Close() { Hide(); }

  // Whether the record owns look index of kind (look 0 and free looks always).
  bool Owns(LookKind kind, int index) const;
  int Price(LookKind kind, int index) const;
  // The name the item of look index gets ("Ball_3", "Bottle_0").
  static std::string ItemName(LookKind kind, int index);

  static void Reflect(engine::Fields<TY_StorePanel>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Shelf;
  Shelf ShelfOf(LookKind kind);
  void Build();
  void BuildShelf(LookKind kind);
  // The 500 coins of a paid-out reward: chips now, coins 1.5 s later.
  void Rewarded();
  bool _built = false;
};
