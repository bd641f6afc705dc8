// The level grid: rebuilt at each open, the five faces, locked levels without
// a handler, a frontier past the end, IsUnlock, picking a level, closing.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "tests/screens/screens_fixture.h"
#include "widgets/ScrollHint.h"

namespace {

using screens_test::ScreensFixture;

// Opens the level grid in a running game and reads the buttons it builds: their face, number,
// click handlers and place on the screen. Some tests call Open on the panel with a world index
// counted from 0, others walk there by clicks, where WorldBtn_1 leads to world 0. Which levels are
// open follows from the frontier in the record stored before StartGame, or from IsUnlock. Open
// builds the buttons at once, so both must be set before it, while checks of position or scrolling
// wait for frames or a canvas update afterwards.
class LevelGridTest : public ScreensFixture {
 protected:
  TY_SelectLevelPanel* Grid() { return KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->_selectLevelPanel.Get(); }
  // The search stays below the grid's content and gives null for a level that has no button, which
  // the rebuild test relies on for level 31.
  engine::GameObject* Button(int n) {
    return FindBelow(Grid()->Content->gameObject(), TY_SelectLevelPanel::ButtonName(n));
  }
  std::shared_ptr<engine::Sprite> FaceOf(int n) { return Button(n)->GetComponent<engine::Image>()->sprite; }
  // An open level has one click handler and a locked one has none, so the count tells them apart
  // without a press.
  size_t Handlers(int n) { return Button(n)->GetComponent<engine::Button>()->onClick.listenerCount(); }
  std::string NumberOf(int n) {
    auto* text = Button(n)->GetComponentInChildren<engine::Text>(true);
    return text ? text->text : "<none>";
  }
  void Open(int world) {
    opened = false;
    Grid()->Open(world, [this] { opened = true; });
  }
  bool opened = false;
};

TEST_F(LevelGridTest, OnlyTheFrontierIsOpenOnAFreshRecord) {
  StartGame();
  Open(0);
  ASSERT_EQ(Grid()->Content->childCount(), 80);
  EXPECT_TRUE(Grid()->gameObject()->activeSelf());
  EXPECT_EQ(FaceOf(1), Grid()->StarSpr[0]);
  EXPECT_EQ(NumberOf(1), "1");
  EXPECT_EQ(Handlers(1), 1u);
  // Level 2 is the first one past the frontier and 80 the last of the world; 3 and 40 sample the
  // levels between.
  for (int n : {2, 3, 40, 80}) {
    SCOPED_TRACE("level " + std::to_string(n));
    EXPECT_EQ(FaceOf(n), Grid()->StarSpr[TY_SelectLevelPanel::kLockedFace]);
    EXPECT_EQ(NumberOf(n), "");  // the template's text stays
    EXPECT_EQ(Handlers(n), 0u);
  }
}

TEST_F(LevelGridTest, OpenLevelsShowTheFaceOfTheirStars) {
  // Levels 1 to 4 of world 2 get 0 to 3 stars (n - 1), and the third frontier, 5, opens that world
  // up to level 5, so 6 is the first locked one.
  StoreRecord(RecordWithStars([](int w, int n) { return w == 2 && n <= 4 ? n - 1 : 0; }, {1, 1, 5, 1, 1}));
  StartGame();
  Open(2);
  ASSERT_EQ(Grid()->Content->childCount(), 20);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(FaceOf(n), Grid()->StarSpr[static_cast<size_t>(n - 1)]) << n;
  EXPECT_EQ(FaceOf(5), Grid()->StarSpr[0]);  // the frontier, no stars yet
  EXPECT_EQ(NumberOf(5), "5");
  EXPECT_EQ(FaceOf(6), Grid()->StarSpr[4]);
  // Buttons are named in grid order, level 1 first.
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(Grid()->Content->GetChild(n - 1)->gameObject()->name, "LevelBtn_" + std::to_string(n));
}

TEST_F(LevelGridTest, AFrontierPastTheEndOpensEveryLevel) {
  // 81 is one more than the world's 80 levels, so no button is the frontier itself and all of them
  // must count as passed. Without a star function level 80 has no stars and shows face 0.
  StoreRecord(RecordWithStars(nullptr, {81, 1, 1, 1, 1}));
  StartGame();
  Open(0);
  for (int n = 1; n <= 80; ++n) ASSERT_EQ(Handlers(n), 1u) << n;
  EXPECT_EQ(FaceOf(80), Grid()->StarSpr[0]);
}

TEST_F(LevelGridTest, IsUnlockOpensEveryLevel) {
  StartGame();
  // On a fresh record the frontier of world 4 is still its first level, so handlers on the other
  // 19 buttons can only come from this flag.
  mgr()->IsUnlock = true;
  Open(4);
  for (int n = 1; n <= 20; ++n) ASSERT_EQ(Handlers(n), 1u) << n;
  EXPECT_EQ(NumberOf(20), "20");
}

TEST_F(LevelGridTest, EveryOpenStartsFromAnEmptyGrid) {
  StartGame();
  Open(0);
  // There is no Close between the two opens: buttons kept from the first would make 160 children
  // instead of 80.
  Open(0);
  EXPECT_EQ(Grid()->Content->childCount(), 80);
  Open(1);
  EXPECT_EQ(Grid()->Content->childCount(), 30);
  EXPECT_EQ(Button(31), nullptr);
}

TEST_F(LevelGridTest, AStoredStarOutsideZeroToThreeShowsTheNearestFace) {
  // Level 1 stores 7 and must show face 3, level 2 stores -2 and must show face 0. The frontier of
  // 3 keeps both open, so neither takes the locked face.
  StoreRecord(RecordWithStars([](int w, int n) { return w == 0 ? (n == 1 ? 7 : -2) : 0; }, {3, 1, 1, 1, 1}));
  StartGame();
  Open(0);
  EXPECT_EQ(FaceOf(1), Grid()->StarSpr[3]);
  EXPECT_EQ(FaceOf(2), Grid()->StarSpr[0]);
}

TEST_F(LevelGridTest, PickingALevelHidesThePagesAndStartsIt) {
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_1");
  ASSERT_TRUE(Grid()->gameObject()->activeInHierarchy());
  Click("LevelBtn_1");
  EXPECT_FALSE(Grid()->gameObject()->activeSelf());
  EXPECT_FALSE(KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->gameObject()->activeSelf());
  // World buttons count from 1 but the world index from 0, while the level is kept as the text of
  // its number.
  EXPECT_EQ(mgr()->GetWorldIndex(), 0);
  EXPECT_EQ(mgr()->GetLevel(), "1");
  EXPECT_NE(mgr()->Level(), nullptr);
}

TEST_F(LevelGridTest, ALockedLevelTakesNoPick) {
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_1");
  Click("LevelBtn_2");
  EXPECT_TRUE(Grid()->gameObject()->activeInHierarchy());
  EXPECT_EQ(mgr()->Level(), nullptr);
}

TEST_F(LevelGridTest, BackClosesTheGridAndKeepsTheWorldPage) {
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_1");
  Click("BackBtn");
  EXPECT_FALSE(Grid()->gameObject()->activeSelf());
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->gameObject()->activeSelf());
}

}  // namespace

namespace {

using screens_test::ScreensFixture;

class LevelGridScrollTest : public ScreensFixture {
 protected:
  TY_SelectLevelPanel* Grid() { return KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>()->_selectLevelPanel.Get(); }
  engine::ScrollRect* Scroll() { return Grid()->Content->GetComponentInParent<engine::ScrollRect>(); }
};

TEST_F(LevelGridScrollTest, EightyLevelsScrollAndEveryOpenStartsAtTheTop) {
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_1");
  RunFrames(3);
  ASSERT_NE(Scroll(), nullptr);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(Scroll()->verticalNormalizedPosition(), 1.0f);
  // The grid is taller than its view: the last row is out of sight until scrolled.
  engine::Vec2 first, last;
  ASSERT_TRUE(FindActive("LevelBtn_1")->GetComponent<engine::RectTransform>()->ScreenCenter(first));
  ASSERT_TRUE(FindActive("LevelBtn_80")->GetComponent<engine::RectTransform>()->ScreenCenter(last));
  // Screen y grows downwards: level 1 has its centre in the upper half of the view, and level 80
  // lies below the bottom edge at 720.
  EXPECT_GT(first.y, 100.0f);
  EXPECT_LT(first.y, 360.0f);
  EXPECT_GT(last.y, 720.0f);
  // The normalized position is 1 at the top and 0 at the bottom, so this brings the last row into
  // view.
  Scroll()->SetVerticalNormalizedPosition(0);
  RunFrames(2);
  ASSERT_TRUE(FindActive("LevelBtn_80")->GetComponent<engine::RectTransform>()->ScreenCenter(last));
  EXPECT_LT(last.y, 700.0f);
  // Closed at the bottom and opened again: back at the top.
  Click("BackBtn");
  Click("WorldBtn_1");
  RunFrames(3);
  EXPECT_FLOAT_EQ(Scroll()->verticalNormalizedPosition(), 1.0f);
}

// Rows read in the player's direction: level 1 on the left in English, on
// the right in Arabic, and back on the left when the player switches back.
TEST_F(LevelGridScrollTest, InArabicTheRowsStartOnTheRight) {
  using Velmaro::ToolUtil::LanguageManager;
  StartGame();
  auto centre = [this](int n) {
    engine::Vec2 c{-1, -1};
    EXPECT_TRUE(FindActive("LevelBtn_" + std::to_string(n))->GetComponent<engine::RectTransform>()->ScreenCenter(c)) << n;
    return c;
  };
  struct Case {
    LanguageType language;
    bool fromTheRight;
  };
  for (Case c : {Case{LanguageType::En, false}, Case{LanguageType::Ar, true}, Case{LanguageType::Fr, false}}) {
    SCOPED_TRACE(static_cast<int>(c.language));
    LanguageManager::Instance()->SetLanguage(c.language);
    KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
    // The grid is opened anew after each language change, so every case checks rows built in that
    // language, not a grid that was open during the switch.
    Grid()->Open(0, [] {});
    RunFrames(2);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vec2 one = centre(1), two = centre(2);
    // Both buttons must share a row first, or comparing their x would say nothing about the
    // reading direction.
    EXPECT_NEAR(one.y, two.y, 0.5f) << "one row";
    EXPECT_EQ(one.x > two.x, c.fromTheRight) << one.x << " and " << two.x;
    Grid()->Close();
  }
}

TEST_F(LevelGridScrollTest, AButtonScrolledOutOfTheViewTakesNoPress) {
  // Every level is open here, so a press that reached a hidden button would start a level; with
  // locked levels the test would pass even if the press got through.
  StoreRecord(RecordWithStars(nullptr, {81, 1, 1, 1, 1}));
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_1");
  RunFrames(2);
  engine::Vec2 hidden;
  ASSERT_TRUE(FindActive("LevelBtn_80")->GetComponent<engine::RectTransform>()->ScreenCenter(hidden));
  ASSERT_GT(hidden.y, 720.0f);
  // A press just below the view (on the panel's edge) picks nothing.
  ClickAt({640, 700});
  EXPECT_EQ(mgr()->Level(), nullptr);
}

// A grid longer than its frame shows that it scrolls: a thumb on a track,
// as long as the share in view and where the view is, and a fade over the
// edge beyond which more rows lie. A grid that fits shows neither.
TEST_F(LevelGridTest, ALongGridShowsItScrollsAndAShortOneDoesNot) {
  StartGame();
  KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
  Open(0);  // 80 levels, ten rows
  RunFrames(2);
  engine::GameObject* bar = FindActive("ScrollBar");
  ASSERT_NE(bar, nullptr);
  auto* hint = bar->GetComponent<ScrollHint>();
  ASSERT_NE(hint, nullptr);
  auto* scroll = hint->Scroll.Get();
  const float track = hint->GetComponent<engine::RectTransform>()->rect().height;
  const float share = hint->VisibleShare();
  EXPECT_GT(share, 0.2f);
  EXPECT_LT(share, 0.6f);
  auto* thumb = hint->Thumb.Get();
  EXPECT_TRUE(thumb->GetComponent<engine::Image>()->enabled());
  // The thumb takes the same share of the track as the view takes of the grid: with a share of
  // 0.4, a track of 500 gives a thumb of 200.
  EXPECT_NEAR(thumb->rect().height, track * share, 1);
  EXPECT_NEAR(thumb->anchoredPosition.y, 0, 0.5f) << "at the top";
  EXPECT_TRUE(hint->FadeBottom->activeSelf()) << "more rows below";
  EXPECT_FALSE(hint->FadeTop->activeSelf());

  scroll->SetVerticalNormalizedPosition(0);
  RunFrames(2);
  // The thumb's offset runs from 0 at the top to minus the free length of the track: a thumb of
  // 200 on a track of 500 ends at -300.
  EXPECT_NEAR(thumb->anchoredPosition.y, -(track - thumb->rect().height), 1) << "at the bottom";
  EXPECT_FALSE(hint->FadeBottom->activeSelf());
  EXPECT_TRUE(hint->FadeTop->activeSelf()) << "more rows above";

  Grid()->Close();
  Open(2);  // 20 levels: three rows, all in view
  RunFrames(2);
  EXPECT_FLOAT_EQ(hint->VisibleShare(), 1);
  // The track and thumb vanish by disabling their images and the fades by deactivating their
  // objects, hence the two kinds of check.
  EXPECT_FALSE(hint->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(thumb->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(hint->FadeBottom->activeSelf());
  EXPECT_FALSE(hint->FadeTop->activeSelf());
}

}  // namespace
