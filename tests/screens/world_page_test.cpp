// The world page: per-world star and level counters, the locks and their
// decorations, the stars-needed texts, the IsUnlock switch and the star total.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "framework/core/MessageCenter.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;

struct WorldView {
  std::string stars, levels;
  bool locked = false, decorated = false;
  bool needShown = false;
  std::string need;
};

class WorldPageTest : public ScreensFixture {
 protected:
  TY_SelectWorldPanel* Page() { return KQ::ViewMgr::GetViewPage<TY_SelectWorldPanel>(); }
  // What the page shows for world w (0-based).
  WorldView View(size_t w) {
    TY_SelectWorldPanel* p = Page();
    WorldView v;
    v.stars = p->StarTexts.at(w)->text;
    v.levels = p->LevelTexts.at(w)->text;
    if (w > 0) {
      v.locked = p->Lock.at(w)->activeSelf();
      v.decorated = p->unlock.at(w)->activeSelf();
    }
    if (w < p->LockStarTexts.size()) {
      v.needShown = p->LockStarTexts[w]->gameObject()->activeSelf();
      v.need = p->LockStarTexts[w]->text;
    }
    return v;
  }
  void Refresh() { KQ::MessageCenter::DispatchMessage(TY_SelectWorldPanel::kRefreshMessage); }
  void SetStars(int world, int total) {
    auto& row = info().Stars.at(static_cast<size_t>(world));
    std::fill(row.begin(), row.end(), 0);
    for (size_t i = 0; i < row.size() && total > 0; ++i) {
      row[i] = std::min(3, total);
      total -= row[i];
    }
  }
};

TEST_F(WorldPageTest, AFreshRecordShowsEmptyCountersAndLocksEveryWorldButTheFirst) {
  StartGame();
  Click("PlayBtn");
  ASSERT_TRUE(Page()->gameObject()->activeSelf());
  const char* stars[] = {"0/240", "0/90", "0/60", "0/60", "0/60"};
  const char* levels[] = {"0/80", "0/30", "0/20", "0/20", "0/20"};
  for (size_t w = 0; w < 5; ++w) {
    SCOPED_TRACE("world " + std::to_string(w + 1));
    WorldView v = View(w);
    EXPECT_EQ(v.stars, stars[w]);
    EXPECT_EQ(v.levels, levels[w]);
    if (w > 0) {
      EXPECT_TRUE(v.locked);
      EXPECT_FALSE(v.decorated);
    }
  }
  // Only the first world's stars-needed text is shown: the others' worlds are locked themselves.
  EXPECT_TRUE(View(0).needShown);
  EXPECT_EQ(View(0).need, "0/160");
  for (size_t w = 1; w < 4; ++w) EXPECT_FALSE(View(w).needShown) << "world " << w + 1;
}

TEST_F(WorldPageTest, TwoStarsPerLevelOnAverageOpenTheNextWorld) {
  struct Case {
    int world, stars;
    bool nextOpen;
    std::string need;
  };
  // 160 in world 1 open world 2; 60 in world 2 open world 3; 40 in worlds 3 and 4 open 4 and 5.
  const Case cases[] = {{0, 160, true, ""},  {0, 159, false, "159/160"}, {0, 240, true, ""},
                        {1, 60, true, ""},   {1, 59, false, "59/60"},    {2, 40, true, ""},
                        {2, 39, false, "39/40"}, {3, 40, true, ""},      {3, 0, false, "0/40"}};
  StartGame();
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world + 1) + " with " + std::to_string(c.stars));
    for (int w = 0; w < 5; ++w) SetStars(w, w < c.world ? 3 * static_cast<int>(info().Stars[static_cast<size_t>(w)].size()) : 0);
    SetStars(c.world, c.stars);
    Refresh();
    WorldView v = View(static_cast<size_t>(c.world));
    WorldView next = View(static_cast<size_t>(c.world + 1));
    EXPECT_TRUE(v.needShown);  // every world before it is open
    EXPECT_EQ(next.locked, !c.nextOpen);
    EXPECT_EQ(next.decorated, c.nextOpen);
    if (!c.nextOpen) {
      EXPECT_EQ(v.need, c.need);
    }
    // The world after a locked one hides its own stars-needed text.
    if (!c.nextOpen && c.world + 1 < 4) {
      EXPECT_FALSE(next.needShown);
    }
  }
}

TEST_F(WorldPageTest, CountersFollowTheRecord) {
  StoreRecord(RecordWithStars([](int w, int n) { return w == 0 && n <= 12 ? 3 : (w == 1 && n == 1 ? 1 : 0); },
                              {13, 2, 1, 1, 1}));
  StartGame();
  Click("PlayBtn");
  EXPECT_EQ(View(0).stars, "36/240");
  EXPECT_EQ(View(0).levels, "12/80");
  EXPECT_EQ(View(1).stars, "1/90");
  EXPECT_EQ(View(1).levels, "1/30");
}

TEST_F(WorldPageTest, IsUnlockShowsEveryWorldOpenAndLeavesTheStarsNeededAlone) {
  StartGame();
  Page();  // computed once on a fresh record
  mgr()->IsUnlock = true;
  Refresh();
  for (size_t w = 1; w < 5; ++w) {
    EXPECT_FALSE(View(w).locked) << w;
    EXPECT_TRUE(View(w).decorated) << w;
  }
  // The texts keep the state of the first (locked) computation.
  EXPECT_EQ(View(0).need, "0/160");
  EXPECT_FALSE(View(1).needShown);
}

TEST_F(WorldPageTest, AWinUpdatesThePageWhileItIsHidden) {
  StartGame();
  Page();  // created (hidden) before the win, as after an earlier visit
  ASSERT_FALSE(Page()->gameObject()->activeSelf());
  SetStars(0, 3);
  info().Levels[0] = 2;
  Refresh();
  EXPECT_EQ(View(0).stars, "3/240");
  EXPECT_EQ(View(0).levels, "1/80");
}

TEST_F(WorldPageTest, TheStarTotalIsReportedOnlyWhenItChanged) {
  // The report feeds the star milestones: a total of 1 or more marks "game_fix_001".
  StoreRecord(RecordWithStars([](int w, int n) { return w == 1 && n == 1 ? 1 : 0; }));
  StartGame();
  Page();
  EXPECT_TRUE(engine::Prefs::HasKey("game_fix_001"));
  engine::Prefs::DeleteKey("game_fix_001");
  Refresh();  // same total: no report, the marker stays away
  EXPECT_FALSE(engine::Prefs::HasKey("game_fix_001"));
  SetStars(0, 5);
  Refresh();  // 6 now
  EXPECT_TRUE(engine::Prefs::HasKey("game_fix_001"));
  EXPECT_TRUE(engine::Prefs::HasKey("game_fix_005"));
}

TEST_F(WorldPageTest, NoStarsNoReport) {
  StartGame();
  Page();
  for (const std::string& key : engine::Prefs::Keys()) EXPECT_NE(key.rfind("game_fix_", 0), 0u) << key;
}

TEST_F(WorldPageTest, CloseGoesHome) {
  StartGame();
  Click("PlayBtn");
  EXPECT_FALSE(KQ::ViewMgr::GetViewPage<TY_StartPanel>()->gameObject()->activeSelf());
  Click("CloseBtn");
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_StartPanel>()->gameObject()->activeSelf());
  EXPECT_FALSE(Page()->gameObject()->activeSelf());
}

TEST_F(WorldPageTest, ALockedWorldsOverlayTakesThePress) {
  StartGame();
  Click("PlayBtn");
  TY_SelectLevelPanel* grid = Page()->_selectLevelPanel.Get();
  Click("WorldBtn_5");
  EXPECT_FALSE(grid->gameObject()->activeSelf());
  EXPECT_TRUE(Page()->gameObject()->activeSelf());
  // The lock says why: a tip of the text of "Locked".
  bool tip = false;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    if (go->name == "TipsUI" && go->activeInHierarchy())
      if (auto* t = go->GetComponentInChildren<engine::Text>()) tip = tip || t->text == "Locked";
  });
  EXPECT_TRUE(tip);
  Click("WorldBtn_1");
  EXPECT_TRUE(grid->gameObject()->activeSelf());
  EXPECT_EQ(grid->worldIndex(), 0);
}

TEST_F(WorldPageTest, AnOpenedWorldsCardOpensItsGrid) {
  StoreRecord(RecordWithStars([](int w, int) { return w == 0 ? 2 : 0; }));
  StartGame();
  Click("PlayBtn");
  Click("WorldBtn_2");
  TY_SelectLevelPanel* grid = Page()->_selectLevelPanel.Get();
  ASSERT_TRUE(grid->gameObject()->activeSelf());
  EXPECT_EQ(grid->worldIndex(), 1);
  EXPECT_EQ(grid->Content->childCount(), 30);
}

TEST_F(WorldPageTest, TheRegistrationEndsWithThePage) {
  StartGame();
  Page();
  const size_t listening = KQ::MessageCenter::ListenerCount(TY_SelectWorldPanel::kRefreshMessage);
  EXPECT_GE(listening, 1u);
  engine::DestroyImmediate(Page()->gameObject());
  EXPECT_EQ(KQ::MessageCenter::ListenerCount(TY_SelectWorldPanel::kRefreshMessage), listening - 1);
}

}  // namespace
