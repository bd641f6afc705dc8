/*
 * Builds the two shelves once, on the first enable, and after that only redraws them from the
 * player's record. ShelfOf lets balls and bottles share one path by bundling the lists of a kind,
 * in which position i stands for the same look throughout. Buying and choosing change the record,
 * save it and redraw; a change of coins also sends a message for the coin display. A reward pays
 * out in two steps, and the second no longer needs the page.
 */
#include "screens/store/TY_StorePanel.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "framework/core/DelayTimerTool.h"
#include "framework/core/MessageCenter.h"
#include "framework/views/PoolMgr.h"
#include "game/looks/LookCatalogue.h"
#include "game/props/RoomChip.h"
#include "game/session/Game_Mgr.h"
#include "screens/ScreenAds.h"
#include "screens/home/TY_CoinPanel.h"
#include "screens/store/TY_StoreTarget.h"
#include "widgets/TipsView.h"

// One kind's lists and layout numbers. The lists are references, so resizing coins or adding to
// targets changes the panel's own vectors, and a Shelf must not outlive the panel.
struct TY_StorePanel::Shelf {
  std::vector<int>& coins;
  std::vector<std::shared_ptr<engine::Sprite>>& sprites;
  engine::Transform* content;
  std::vector<engine::Handle<TY_StoreTarget>>& targets;
  int firstPrice, priceStep;
  float iconScale;
};

TY_StorePanel::Shelf TY_StorePanel::ShelfOf(LookKind kind) {
  if (kind == LookKind::Ball) return {StoreBallCoin, StoreBallSpr, StoreBallContent.Get(), _ballTargets, 2200, 300, 5};
  return {StoreBottleCoin, StoreBottleSpr, StoreBottleContent.Get(), _bottleTargets, 200, 800, 2};
}

std::string TY_StorePanel::ItemName(LookKind kind, int index) {
  return (kind == LookKind::Ball ? "Ball_" : "Bottle_") + std::to_string(index);
}

int TY_StorePanel::Price(LookKind kind, int index) const {
  const auto& coins = kind == LookKind::Ball ? StoreBallCoin : StoreBottleCoin;
  // A negative index is ruled out before the cast, which would turn -1 into a huge position.
  // Outside the list the answer is 0, the same as for a free look.
  return index >= 0 && index < static_cast<int>(coins.size()) ? coins[static_cast<size_t>(index)] : 0;
}

bool TY_StorePanel::Owns(LookKind kind, int index) const {
  const Game_Info& info = *Game_Mgr::Instance()->Info;
  // A price of 0 is ownership in itself, so free looks need no entry in the record. This relies on
  // Build having completed the prices, since one not yet filled in also reads as 0.
  return Price(kind, index) == 0 || (kind == LookKind::Ball ? info.OwnsBall(index) : info.OwnsBottle(index));
}

void TY_StorePanel::OnEnable() {
  // Must come before RefreshUI, which walks the item lists that Build fills. Building once also
  // keeps the items and button listeners from doubling.
  if (!_built) Build();
  RefreshUI();
  ScreenAds::HideBannerAd(kBannerLabel, kBannerLabel);
}

// Pairs with the hiding in OnEnable under the same label. It hangs on disabling rather than on
// Close, so the banner also returns when the page is disabled in another way.
void TY_StorePanel::OnDisable() { ScreenAds::ShowBannerAd(kBannerLabel, kBannerLabel); }

void TY_StorePanel::Build() {
  _built = true;
  const LookCatalogue& looks = LookCatalogue::Get();
  StoreBallSpr.clear();
  for (int i = 0; i < looks.BallCount(); ++i) StoreBallSpr.push_back(looks.BallSprite(i));
  StoreBottleSpr.clear();
  for (int i = 0; i < looks.BottleCount(); ++i) StoreBottleSpr.push_back(looks.BottleSprite(i));
  if (AddCoinBtn) AddCoinBtn->onClick.AddListener([this] { AddCoin(); });
  if (CloseBtn) CloseBtn->onClick.AddListener([this] { Close(); });
  // The sprite lists must be complete by now, because BuildShelf takes its number of items from
  // them.
  BuildShelf(LookKind::Ball);
  BuildShelf(LookKind::Bottle);
}

void TY_StorePanel::BuildShelf(LookKind kind) {
  Shelf shelf = ShelfOf(kind);
  // Gives each look exactly one price: with 3 prices for 5 looks, two zeros are added and filled
  // in below; surplus prices are dropped.
  shelf.coins.resize(shelf.sprites.size(), 0);
  shelf.targets.clear();
  for (size_t i = 0; i < shelf.sprites.size(); ++i) {
    const int index = static_cast<int>(i);
    int& price = shelf.coins[i];
    // Only a 0 is replaced, so a price set in the template stays. Without one, ball 3 costs 2200 +
    // 300 * 3 = 3100 and bottle 3 costs 200 + 800 * 3 = 2600.
    if (price == 0) price = shelf.firstPrice + shelf.priceStep * index;
    if (index == 0) price = 0;  // the default look is free, whatever the template says
    // Checked after the price is settled, so Price and Owns give the right answers even when no
    // items can be made.
    if (!Target || !shelf.content) continue;
    TY_StoreTarget* item = engine::Instantiate(Target.Get(), shelf.content);
    item->gameObject()->name = ItemName(kind, index);
    item->gameObject()->SetActive(true);
    if (engine::Image* icon = item->Icon.Get()) {
      icon->sprite = shelf.sprites[i];
      icon->SetNativeSize();
      icon->transform()->localScale = engine::Vec3(shelf.iconScale, shelf.iconScale, shelf.iconScale);
    }
    // Kind and index are captured by value, as the loop's variables are gone when the button is
    // pressed.
    if (item->SELECT) item->SELECT->onClick.AddListener([this, kind, index] { Choose(kind, index); });
    if (item->BtnText) item->BtnText->text = std::to_string(price);
    if (item->Btn) item->Btn->onClick.AddListener([this, kind, index] { Buy(kind, index); });
    shelf.targets.push_back(item);
  }
}

void TY_StorePanel::RefreshUI() {
  const Game_Info& info = *Game_Mgr::Instance()->Info;
  for (LookKind kind : {LookKind::Ball, LookKind::Bottle}) {
    const int chosen = kind == LookKind::Ball ? info.BallIndex : info.BottleIndex;
    const auto& targets = ShelfOf(kind).targets;
    // The position in the list serves as the look's index, which holds because BuildShelf adds the
    // items in index order.
    for (size_t i = 0; i < targets.size(); ++i)
      if (TY_StoreTarget* item = targets[i].Get()) item->ShowState(Owns(kind, static_cast<int>(i)), chosen == static_cast<int>(i));
  }
}

void TY_StorePanel::Choose(LookKind kind, int index) {
  if (!Owns(kind, index)) return;
  Game_Info& info = *Game_Mgr::Instance()->Info;
  (kind == LookKind::Ball ? info.BallIndex : info.BottleIndex) = index;
  info.Save();
  RefreshUI();
}

void TY_StorePanel::Buy(LookKind kind, int index) {
  const int count = static_cast<int>(ShelfOf(kind).sprites.size());
  // A look owned already is not sold again (its buy button is hidden too).
  if (index < 0 || index >= count || Owns(kind, index)) return;
  Game_Info& info = *Game_Mgr::Instance()->Info;
  const int price = Price(kind, index);
  if (info.Coin < price) {
    engine::Log::Debug("钱不够");
    Velmaro::ToolUtil::TipsView::Instance()->OpenTipsView("NoCoin");
    return;
  }
  // Ownership and payment are both in the record before the single Save, so neither is stored
  // without the other.
  if (kind == LookKind::Ball) info.SetOwnsBall(index, true);
  else info.SetOwnsBottle(index, true);
  // The check above keeps the balance from going below 0: 2500 coins less a price of 2200 leave
  // 300.
  info.AddCoins(-price);
  info.Save();
  RefreshUI();
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage, nullptr);
}

void TY_StorePanel::AddCoin() {
  // The ad may end after the page has been destroyed, so the callback tests a handle first.
  engine::Handle<TY_StorePanel> self = this;
  auto rewarded = [self] {
    if (self) self->Rewarded();
  };
  ScreenAds::ShowRewardAd("TY_StorePanel", "AddCoinBtn", rewarded, ScreenAds::Tip(ScreenAds::kSkippedTip),
                          ScreenAds::Tip(ScreenAds::kNoAdTip));
}

void TY_StorePanel::Rewarded() {
  KQ::MusicUtil::Instance()->PlayEffectMusic("花费金币", false, false);
  // Without a counter to fly to, the chips are left out but the coins are still granted.
  if (Coin_Num)
    for (int i = 0; i < kRewardChips; ++i) {
      RoomChip* chip = KQ::PoolMgr::GetPoolPre<RoomChip>(transform());
      chip->transform()->localScale = engine::Vec3(0.5f, 0.5f, 0.5f);
      chip->Move(Coin_Num->position(), 1);
    }
  // Added whether or not the page is still shown by then.
  KQ::DelayTimerTool::DelayTimer(kRewardDelay, [] {
    if (!Game_Mgr::exists() || !Game_Mgr::Instance()->Info) return;
    Game_Info& info = *Game_Mgr::Instance()->Info;
    info.AddCoins(kRewardCoins);  // saturates at the most a player can hold
    info.Save();
    KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage, nullptr);
  }, 0);
}

void TY_StorePanel::Reflect(engine::Fields<TY_StorePanel>& f) {
  // Prices are coins a player can hold: a negative or huge one would overflow the balance.
  const engine::FieldLimits prices{0, Game_Info::kMaxCoins};
  // The sprite and item lists have no entry here, since Build fills them at run time.
  f("StoreBallCoin", &TY_StorePanel::StoreBallCoin, prices)("StoreBottleCoin", &TY_StorePanel::StoreBottleCoin, prices)(
      "AddCoinBtn", &TY_StorePanel::AddCoinBtn)("CloseBtn", &TY_StorePanel::CloseBtn)("Target", &TY_StorePanel::Target)(
      "StoreBallContent", &TY_StorePanel::StoreBallContent)("StoreBottleContent", &TY_StorePanel::StoreBottleContent)(
      "Coin_Num", &TY_StorePanel::Coin_Num);
}

GLASSFALL_COMPONENT(TY_StorePanel)
