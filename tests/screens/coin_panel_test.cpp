// The coin counter: shows the record's coins, follows "CoinPanelRefreshUI",
// and stops listening when it is destroyed.
#include <gtest/gtest.h>

#include "framework/core/MessageCenter.h"
#include "screens/home/TY_CoinPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "tests/screens/screens_fixture.h"
#include "widgets/JumpingNumberTextComponent.h"

namespace {

using screens_test::ScreensFixture;

// Drives the home page's coin counter in a running game: the tests edit the record, dispatch the
// refresh message, then read the plain text and the digit roller that stands in for it. The text
// takes the new balance at once, even while it is disabled for a roll, so a roll shows in the
// text's enabled flag and the roller's current number. A stored balance is written before
// StartGame so the session begins with it; later changes go through info() and show only after the
// message.
class CoinPanelTest : public ScreensFixture {
 protected:
  TY_CoinPanel* HomeCounter() {
    return KQ::ViewMgr::GetViewPage<TY_StartPanel>()->GetComponentInChildren<TY_CoinPanel>(true);
  }
};

TEST_F(CoinPanelTest, ShowsTheStoredCoins) {
  StoreRecord(R"({"Coin":4321})");
  StartGame();
  ASSERT_NE(HomeCounter(), nullptr);
  EXPECT_EQ(HomeCounter()->CoinText->text, "4321");
}

TEST_F(CoinPanelTest, ShowsTheCoinsAnewOnTheMessageOnly) {
  StartGame();
  EXPECT_EQ(HomeCounter()->CoinText->text, "0");
  info().Coin = 250;
  // Frames pass here so that a counter polling the record in its update would be caught.
  RunFrames(2);
  EXPECT_EQ(HomeCounter()->CoinText->text, "0");  // the counter reads the record when told
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);
  EXPECT_EQ(HomeCounter()->CoinText->text, "250");
}

TEST_F(CoinPanelTest, ACounterInViewRollsItsDigitsToTheNewBalanceThenShowsTheTextAgain) {
  StoreRecord(R"({"Coin":120})");
  StartGame();
  TY_CoinPanel* counter = HomeCounter();
  info().Coin = 620;
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);
  EXPECT_EQ(counter->CoinText->text, "620") << "the text holds the balance all the while";
  // The text is disabled, not emptied: its string can still be read while the roller draws the
  // digits.
  EXPECT_FALSE(counter->CoinText->enabled());
  auto* odometer = counter->GetComponentInChildren<JumpingNumberTextComponent>();
  ASSERT_NE(odometer, nullptr);
  EXPECT_TRUE(odometer->isActiveAndEnabled());
  // Half a second falls inside the roll, so the number lies strictly between 120 and 620; the 1.5
  // s below take it past the end, where it rests on 620.
  RunSeconds(0.5);
  EXPECT_GT(odometer->curNumber(), 120);
  EXPECT_LT(odometer->curNumber(), 620);
  RunSeconds(1.5);
  EXPECT_TRUE(counter->CoinText->enabled());
  EXPECT_FALSE(odometer->gameObject()->activeSelf());
  EXPECT_EQ(odometer->curNumber(), 620);
  EXPECT_EQ(counter->CoinText->text, "620");
}

TEST_F(CoinPanelTest, ACounterHiddenDuringARollShowsItsTextWhenShownAgain) {
  StartGame();
  TY_CoinPanel* counter = HomeCounter();
  info().Coin = 900;
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);
  RunSeconds(0.3);
  Click("PlayBtn");  // the home page hides mid-roll
  RunFrames(2);
  KQ::ViewMgr::ShowViewPage<TY_StartPanel>();
  RunFrames(1);
  EXPECT_TRUE(counter->CoinText->enabled());
  EXPECT_EQ(counter->CoinText->text, "900");
}

TEST_F(CoinPanelTest, ACounterShownAgainRollsFromTheBalanceItShowedLast) {
  StoreRecord(R"({"Coin":40})");
  StartGame();
  TY_CoinPanel* counter = HomeCounter();
  Click("PlayBtn");  // the home page hides; a level won meanwhile brings coins
  info().Coin = 340;
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);
  // The hidden counter already updates its text, but the roll waits for the page to be shown and
  // then starts from 40, not from 340.
  EXPECT_EQ(counter->CoinText->text, "340");
  KQ::ViewMgr::ShowViewPage<TY_StartPanel>();
  auto* odometer = counter->GetComponentInChildren<JumpingNumberTextComponent>();
  ASSERT_NE(odometer, nullptr);
  EXPECT_TRUE(odometer->isJumping());
  EXPECT_FALSE(counter->CoinText->enabled());
  RunSeconds(0.5);
  EXPECT_GT(odometer->curNumber(), 40);
  EXPECT_LT(odometer->curNumber(), 340);
  RunSeconds(1.5);
  EXPECT_TRUE(counter->CoinText->enabled());
  EXPECT_FALSE(odometer->gameObject()->activeSelf());
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  KQ::ViewMgr::ShowViewPage<TY_StartPanel>();
  EXPECT_TRUE(counter->CoinText->enabled()) << "nothing changed: no roll";
}

TEST_F(CoinPanelTest, EveryCounterFollowsAndAHiddenOneToo) {
  StartGame();
  Click("PlayBtn");  // the world page's counter now exists; the home page is hidden
  std::vector<TY_CoinPanel*> counters;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    // The walk also reaches inactive objects, which this test needs because the home page's
    // counter is hidden by now.
    if (auto* c = go->GetComponent<TY_CoinPanel>()) counters.push_back(c);
  });
  ASSERT_GE(counters.size(), 2u);
  info().Coin = 99;
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);
  for (TY_CoinPanel* c : counters) EXPECT_EQ(c->CoinText->text, "99") << c->gameObject()->name;
}

TEST_F(CoinPanelTest, ADestroyedCounterStopsListening) {
  StartGame();
  // The count is compared with its own earlier value, not a fixed number, since other counters may
  // listen too.
  const size_t before = KQ::MessageCenter::ListenerCount(TY_CoinPanel::kRefreshMessage);
  ASSERT_GE(before, 1u);
  // Immediate destruction lets the listener count be read on the next line without running a
  // frame.
  engine::DestroyImmediate(HomeCounter()->gameObject());
  EXPECT_EQ(KQ::MessageCenter::ListenerCount(TY_CoinPanel::kRefreshMessage), before - 1);
  KQ::MessageCenter::DispatchMessage(TY_CoinPanel::kRefreshMessage);  // reaches no destroyed counter
}

}  // namespace
