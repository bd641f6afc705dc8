// The store page from its real template: the shelves of looks with their
// prices and what the player has of each, buying with coins (never twice),
// choosing an owned look, and the choice reaching gameplay.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/session/SaveInfo.h"
#include "screens/store/TY_StorePanel.h"
#include "screens/store/TY_StoreTarget.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;
using Kind = TY_StorePanel::LookKind;

class StoreTest : public ScreensFixture {
 protected:
  // Needs StartGame first, with the home page showing its store button.
  TY_StorePanel* OpenStore() {
    Click("StoreBtn");
    auto* store = KQ::ViewMgr::GetViewPage<TY_StorePanel>();
    // GetViewPage can also create a page that is still hidden, so this check is what shows that
    // the click opened the store.
    EXPECT_TRUE(store->gameObject()->activeInHierarchy());
    return store;
  }
  // The lookup uses at(), so an index past the shelf throws instead of reading beyond the list.
  static TY_StoreTarget* Item(TY_StorePanel* store, Kind kind, int i) {
    auto& items = kind == Kind::Ball ? store->_ballTargets : store->_bottleTargets;
    return items.at(static_cast<size_t>(i)).Get();
  }
  // What an item offers: "buy" (its price), "choose" or "chosen".
  static std::string Offer(TY_StoreTarget* item) {
    // Each active part adds its word, so an item showing two at once gives "buy choose" and fails
    // a comparison with either word alone. The last substr drops the trailing space.
    std::string s;
    if (item->Btn->gameObject()->activeSelf()) s += "buy ";
    if (item->SELECT->gameObject()->activeSelf()) s += "choose ";
    if (item->SELECTED->activeSelf()) s += "chosen ";
    return s.empty() ? "nothing" : s.substr(0, s.size() - 1);
  }
  std::string Stored() { return engine::Prefs::GetString(KeyInfo::SaveInfo_key); }
};

TEST_F(StoreTest, AFreshRecordOwnsTheDefaultLooksAndEveryOtherItemShowsItsPrice) {
  StartGame();
  TY_StorePanel* store = OpenStore();
  // The sizes are asserted before the loop because the cases index up to ball 21 and bottle 8.
  ASSERT_EQ(store->_ballTargets.size(), 22u);
  ASSERT_EQ(store->_bottleTargets.size(), 9u);
  struct Case {
    Kind kind;
    int index;
    const char* name;
    int price;
    const char* offer;
  };
  // The default ball price is 2200 + 300 * index: 2500 for ball 1, 3700 for ball 5 and 8500 for
  // ball 21. Index 0 is the exception, free and already chosen.
  const Case cases[] = {{Kind::Ball, 0, "Ball_0", 0, "chosen"},      {Kind::Ball, 1, "Ball_1", 2500, "buy"},
                        {Kind::Ball, 5, "Ball_5", 3700, "buy"},      {Kind::Ball, 21, "Ball_21", 8500, "buy"},
                        {Kind::Bottle, 0, "Bottle_0", 0, "chosen"}, {Kind::Bottle, 1, "Bottle_1", 1000, "buy"},
                        {Kind::Bottle, 8, "Bottle_8", 6600, "buy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TY_StoreTarget* item = Item(store, c.kind, c.index);
    EXPECT_EQ(item->gameObject()->name, c.name);
    EXPECT_EQ(store->Price(c.kind, c.index), c.price);
    EXPECT_EQ(item->BtnText->text, std::to_string(c.price));
    EXPECT_EQ(Offer(item), c.offer);
    EXPECT_NE(item->Icon->sprite, nullptr);
  }
  EXPECT_EQ(store->StoreBallSpr.size(), 22u);
  EXPECT_EQ(store->StoreBottleSpr.size(), 9u);
}

// The ball prices written into the template at indices 0 and 5, and the texts the store should
// then show for them.
struct PriceCase {
  int ball0, ball5;  // the template's prices
  int shown0, shown5;
};

class StorePricesTest : public StoreTest, public testing::WithParamInterface<PriceCase> {};

TEST_P(StorePricesTest, TemplatePricesAreKeptAndTheDefaultLookIsFree) {
  const PriceCase& c = GetParam();
  auto* page = engine::Resources::LoadTemplate("Prefabs/Pages/TY_StorePanel")->GetComponent<TY_StorePanel>();
  ASSERT_NE(page, nullptr);
  // Written into the template before StartGame, so that the page made from it carries these
  // prices. The list has six entries, which puts ball 6 just past its end, at 2200 + 1800 = 4000.
  page->StoreBallCoin = {c.ball0, 0, 0, 0, 0, c.ball5};
  StartGame();
  TY_StorePanel* store = OpenStore();
  EXPECT_EQ(Item(store, Kind::Ball, 0)->BtnText->text, std::to_string(c.shown0));
  EXPECT_EQ(Item(store, Kind::Ball, 5)->BtnText->text, std::to_string(c.shown5));
  EXPECT_EQ(store->Price(Kind::Ball, 6), 2200 + 300 * 6) << "entries past the template's list get the default";
}

// A 0 in the template counts as no price, so ball 5 falls back to 3700, while 1234 is kept. For
// ball 0 even 1234 is shown as 0, because the default look stays free.
INSTANTIATE_TEST_SUITE_P(Cases, StorePricesTest,
                         testing::Values(PriceCase{0, 0, 0, 3700}, PriceCase{0, 1234, 0, 1234},
                                         PriceCase{1234, 0, 0, 3700}));

// The boundary case: 2500 coins against a price of 2500 leave 0. Buying only makes the look owned,
// so BallIndex stays at 0 and the new ball offers "choose".
TEST_F(StoreTest, BuyingWithExactlyThePriceLeavesNoCoinsAndDoesNotChoose) {
  StoreRecord(R"({"Coin":2500})");
  StartGame();
  TY_StorePanel* store = OpenStore();
  Click("Ball_1/Btn");
  EXPECT_EQ(info().Coin, 0);
  EXPECT_TRUE(info().OwnsBall(1));
  EXPECT_EQ(info().BallIndex, 0);
  EXPECT_EQ(Offer(Item(store, Kind::Ball, 1)), "choose");
  EXPECT_EQ(Offer(Item(store, Kind::Ball, 0)), "chosen");
  EXPECT_NE(Stored().find("\"Coin\":0,"), std::string::npos) << Stored();
  EXPECT_EQ(TextOf(store->gameObject(), "CoinText"), "0");  // the page's own counter follows
}

TEST_F(StoreTest, TooFewCoinsOrAnOwnedLookChangeNothing) {
  // 2499 is one less than the price of ball 1. The bottle list is shorter than the shelf and says
  // false for bottle 0, which still counts as owned because it is the default look.
  StoreRecord(R"({"Coin":2499,"StoreBottleInfo":[false,true]})");
  StartGame();
  TY_StorePanel* store = OpenStore();
  Click("Ball_1/Btn");  // one coin short
  EXPECT_EQ(info().Coin, 2499);
  EXPECT_FALSE(info().OwnsBall(1));
  EXPECT_EQ(Offer(Item(store, Kind::Ball, 1)), "buy");
  // An owned look offers no buy button, and buying it anyway takes nothing.
  EXPECT_EQ(Offer(Item(store, Kind::Bottle, 1)), "choose");
  // Buy is called directly because an owned item has no active buy button to click. Bottle 1 costs
  // 1000, which 2499 would cover, so the unchanged coins show that ownership stops the purchase
  // and not a lack of money.
  for (auto [kind, index] : {std::pair{Kind::Bottle, 1}, std::pair{Kind::Ball, 0}, std::pair{Kind::Bottle, 0}}) {
    store->Buy(kind, index);
    EXPECT_EQ(info().Coin, 2499);
  }
  EXPECT_EQ(Offer(Item(store, Kind::Bottle, 1)), "choose");
}

TEST_F(StoreTest, ChoosingAnOwnedLookMovesTheMarkAndIsSaved) {
  StoreRecord(R"({"Coin":0,"StoreBallInfo":[false,false,false,true]})");
  StartGame();
  TY_StorePanel* store = OpenStore();
  Click("Ball_3/SELECT");
  EXPECT_EQ(info().BallIndex, 3);
  EXPECT_EQ(Offer(Item(store, Kind::Ball, 3)), "chosen");
  // The stored list has false for ball 0, yet it can be chosen again once the mark moves to ball
  // 3, since the default look is owned whatever the record says.
  EXPECT_EQ(Offer(Item(store, Kind::Ball, 0)), "choose");
  // The comma in the searched text ends the number, so an index such as 30 would not match.
  EXPECT_NE(Stored().find("\"BallIndex\":3,"), std::string::npos) << Stored();
  // Ball 4 lies past the end of the four stored entries and counts as not owned. It shows no
  // choose button, hence the direct call.
  store->Choose(Kind::Ball, 4);  // not owned: no choice
  EXPECT_EQ(info().BallIndex, 3);
  Click("Bottle_0/SELECTED");  // the mark is no button: nothing happens
  EXPECT_EQ(info().BottleIndex, 0);
}

TEST_F(StoreTest, TheCloseButtonClosesTheStoreOverTheHomePage) {
  StartGame();
  OpenStore();
  // The full path picks the store's own button, as other pages have a CloseBtn too.
  Click("TY_StorePanel/Panel/CloseBtn");
  EXPECT_FALSE(KQ::ViewMgr::GetViewPage<TY_StorePanel>()->gameObject()->activeSelf());
  EXPECT_TRUE(FindActive("PlayBtn") != nullptr);
}

}  // namespace
