// The home page: its buttons, and the language button's cycle with its tip.
#include <gtest/gtest.h>

#include <set>

#include "engine/prefs/Prefs.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/store/TY_StorePanel.h"
#include "tests/screens/screens_fixture.h"
#include "widgets/TipsView.h"

namespace {

using screens_test::ScreensFixture;
using Velmaro::ToolUtil::LanguageManager;

// Checks the language order as a plain function first, then the home page by clicks in a running
// game. NextLanguage is static and needs no session; the fixture tests call StartGame, click
// buttons by name and read page visibility, the stored preference, the tips or the captions. The
// language tests call SetLanguage before they click or compare, so their results do not hang on
// the language the session began with.
TEST(LanguageCycle, StepsThroughEnToKrAndNeverChoosesKeyBrOrMx) {
  struct Case {
    LanguageType from, to;
  };
  // Br, MX and Key are never the result of a step but can still be the current language, so the
  // way out of each is pinned to En.
  const Case cases[] = {{LanguageType::En, LanguageType::PT},  {LanguageType::PT, LanguageType::JP},
                        {LanguageType::TW, LanguageType::Kr},  {LanguageType::Kr, LanguageType::En},
                        {LanguageType::Br, LanguageType::En},  {LanguageType::MX, LanguageType::En},
                        {LanguageType::Key, LanguageType::En}, {LanguageType::CN, LanguageType::De}};
  for (const Case& c : cases)
    EXPECT_EQ(TY_StartPanel::NextLanguage(c.from), c.to) << language::MemberName(c.from);
  // From En, 17 presses visit every pickable language once and come back.
  LanguageType t = LanguageType::En;
  std::set<LanguageType> seen;
  for (int i = 0; i < 17; ++i) {
    t = TY_StartPanel::NextLanguage(t);
    seen.insert(t);
    EXPECT_NE(t, LanguageType::Key);
    EXPECT_NE(t, LanguageType::Br);
    EXPECT_NE(t, LanguageType::MX);
  }
  EXPECT_EQ(t, LanguageType::En);
  // Ending on En with 17 distinct values in 17 steps proves a single full cycle: a language
  // visited twice would leave the set smaller.
  EXPECT_EQ(seen.size(), 17u);
}

class HomePageTest : public ScreensFixture {
 protected:
  TY_StartPanel* Home() { return KQ::ViewMgr::GetViewPage<TY_StartPanel>(); }
};

TEST_F(HomePageTest, TheSessionStartsOnTheHomePage) {
  StartGame();
  EXPECT_TRUE(Home()->gameObject()->activeInHierarchy());
  EXPECT_EQ(Home()->transform()->parent()->gameObject()->name, "Layout0");
}

TEST_F(HomePageTest, PlayGoesToTheWorldPage) {
  StartGame();
  Click("PlayBtn");
  EXPECT_FALSE(Home()->gameObject()->activeSelf());
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->gameObject()->activeInHierarchy());
}

TEST_F(HomePageTest, StoreOpensOverTheHomePage) {
  StartGame();
  Click("StoreBtn");
  auto* store = KQ::ViewMgr::GetViewPage<TY_StorePanel>();
  EXPECT_TRUE(store->gameObject()->activeInHierarchy());
  // Unlike Play, which hides the home page, the store leaves it active underneath.
  EXPECT_TRUE(Home()->gameObject()->activeSelf());
  EXPECT_EQ(store->StoreBallSpr.size(), 22u);
  EXPECT_EQ(store->StoreBottleSpr.size(), 9u);
}

TEST_F(HomePageTest, TheLanguageButtonChoosesTheNextLanguageAndNamesIt) {
  struct Case {
    LanguageType from, to;
    std::string name;
  };
  const Case cases[] = {{LanguageType::Kr, LanguageType::En, "English"},
                        {LanguageType::Br, LanguageType::En, "English"},
                        {LanguageType::MX, LanguageType::En, "English"},
                        {LanguageType::En, LanguageType::PT, "português"}};
  StartGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(language::MemberName(c.from)));
    LanguageManager::Instance()->SetLanguage(c.from);
    Click("LanguageBtn");
    EXPECT_EQ(LanguageManager::Instance()->LanguageType(), c.to);
    EXPECT_EQ(engine::Prefs::GetInt(LanguageManager::kLanguagePref), language::ToInt(c.to));
    std::vector<std::string> tips = Tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), c.name);
    // Three cases in a row expect "English", so a tip left over from one case could hide a missing
    // tip in the next.
    RunSeconds(2.5);  // the tip is gone
  }
}

TEST_F(HomePageTest, ALanguageChangeRewritesEveryCaptionButNotTheNumbers) {
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  engine::GameObject* home = Home()->gameObject();
  EXPECT_EQ(TextOf(home, "Caption-Play"), "Play");
  // The counter gets its 120 before the switch to German, so the number has to survive the same
  // pass that turns "Play" into "Spielen".
  info().Coin = 120;
  KQ::MessageCenter::DispatchMessage("CoinPanelRefreshUI");
  LanguageManager::Instance()->SetLanguage(LanguageType::De);
  EXPECT_EQ(TextOf(home, "Caption-Play"), "Spielen");
  EXPECT_EQ(TextOf(home, "CoinText"), "120");
}

}  // namespace
