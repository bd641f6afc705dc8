// The pages as a player sees them, drawn offscreen: a language change redraws
// every caption, the world page shows a world opening, and the level grid
// draws its buttons. With GLASSFALL_SCREENSHOT_DIR set, each view is also
// written there as a PNG (the pictures reviewers look at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Raster.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "localisation/LanguageManager.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/home/TY_StartPanel.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_WinPanel.h"
#include "widgets/TipsView.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;
using Velmaro::ToolUtil::LanguageManager;

class PageRenderTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.ok());
    engine::RenderWorld::Current().SetBackend(&backend);
  }
  void TearDown() override { engine::RenderWorld::Current().SetBackend(nullptr); }

  // The frame after n more frames; written out as name.png when screenshots are asked for.
  std::shared_ptr<engine::Raster> Frame(const std::string& name, int n = 2) {
    RunFrames(n);
    auto px = backend.ReadPixels();
    if (const char* dir = std::getenv("GLASSFALL_SCREENSHOT_DIR"); dir && px) {
      std::filesystem::create_directories(dir);
      px->SavePng((std::filesystem::path(dir) / (name + ".png")).string());
    }
    return px;
  }
  // Pixels that differ between two frames inside a screen rectangle.
  static int Changed(const engine::Raster& a, const engine::Raster& b, engine::Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        n += a.PixelAt(x, y) != b.PixelAt(x, y);
    return n;
  }
  // The screen rectangle (reference pixels, y down) of an element.
  static engine::Rect ScreenRect(engine::GameObject* go) {
    engine::Canvas::ForceUpdateCanvases();
    auto* rt = go->GetComponent<engine::RectTransform>();
    engine::Vec3 c[4];
    rt->GetWorldCorners(c);
    engine::Canvas* canvas = rt->rootCanvas();
    engine::Vec2 a = canvas->WorldToScreen(c[1].xy()), b = canvas->WorldToScreen(c[3].xy());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
  static std::vector<engine::GameObject*> Captions(engine::GameObject* root) {
    std::vector<engine::GameObject*> out;
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
      if (go->activeInHierarchy() && go->name.rfind("Caption-", 0) == 0) out.push_back(go);
      for (engine::Transform* c : go->transform()->children()) walk(c->gameObject());
    };
    walk(root);
    return out;
  }
  engine::OffscreenBackend backend;
};

TEST_F(PageRenderTest, TheLanguageButtonRedrawsEveryCaptionOfTheHomePage) {
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  auto english = Frame("home_en");
  LanguageManager::Instance()->SetLanguage(LanguageType::TW);
  Click("LanguageBtn");  // TW -> Kr
  ASSERT_EQ(LanguageManager::Instance()->LanguageType(), LanguageType::Kr);
  Frame("home_kr_tip", 40);  // the tip naming the language, risen and faded in
  RunSeconds(2.5);       // the tip naming the language has gone
  auto korean = Frame("home_kr");
  ASSERT_TRUE(english && korean);
  auto captions = Captions(KQ::ViewMgr::GetViewPage<TY_StartPanel>()->gameObject());
  ASSERT_EQ(captions.size(), 4u);  // Play, Store, Settings, Language
  for (engine::GameObject* caption : captions)
    EXPECT_GT(Changed(*english, *korean, ScreenRect(caption)), 50) << caption->name;
  // The title and the coin count are not captions: they stay as they were.
  EXPECT_EQ(Changed(*english, *korean, ScreenRect(FindActive("Title"))), 0);
  EXPECT_EQ(Changed(*english, *korean, ScreenRect(FindActive("CoinText"))), 0);
}

TEST_F(PageRenderTest, AWorldOpeningShowsOnItsCard) {
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  Click("PlayBtn");
  LanguageManager::Instance()->SetLanguage(LanguageType::Kr);
  Frame("world_fresh_kr");
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  auto fresh = Frame("world_fresh_en");
  std::fill(info().Stars[0].begin(), info().Stars[0].end(), 2);
  info().Levels[0] = 81;
  KQ::MessageCenter::DispatchMessage(TY_SelectWorldPanel::kRefreshMessage);
  auto opened = Frame("world_open2_en");
  ASSERT_TRUE(fresh && opened);
  EXPECT_GT(Changed(*fresh, *opened, ScreenRect(FindActive("WorldBtn_2"))), 2000);  // the lock is gone
  EXPECT_EQ(Changed(*fresh, *opened, ScreenRect(FindActive("WorldBtn_5"))), 0);     // still locked
  LanguageManager::Instance()->SetLanguage(LanguageType::Kr);
  Frame("world_open2_kr");
}

TEST_F(PageRenderTest, TheLevelGridDrawsItsButtons) {
  StoreRecord(RecordWithStars([](int w, int n) { return w == 0 && n < 10 ? n % 4 : 0; }, {10, 1, 1, 1, 1}));
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  Click("PlayBtn");
  auto world = Frame("world_en_before_grid");
  Click("WorldBtn_1");
  auto grid = Frame("grid_en");
  ASSERT_TRUE(world && grid);
  for (int n : {1, 10, 17}) {
    engine::GameObject* button = FindActive(TY_SelectLevelPanel::ButtonName(n));
    ASSERT_NE(button, nullptr);
    EXPECT_GT(Changed(*world, *grid, ScreenRect(button)), 1000) << n;
  }
  LanguageManager::Instance()->SetLanguage(LanguageType::Kr);
  Frame("grid_kr");
}

TEST_F(PageRenderTest, TheWinPageDrawsTheStarsEarned) {
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  mgr()->StartGame(0, 1);
  mgr()->Star = 2;
  auto* win = KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
  win->SetCoinText("200");
  auto two = Frame("win_en", 160);  // the stars have popped in and settled, the bursts and confetti are over
  win->Hide();
  mgr()->Star = 3;
  KQ::ViewMgr::ShowViewPage<TY_WinPanel>();
  auto three = Frame("win_3_en", 160);
  ASSERT_TRUE(two && three);
  engine::Rect third = ScreenRect(FindActive("Star_3"));
  EXPECT_GT(Changed(*two, *three, third), 500);
  EXPECT_EQ(Changed(*two, *three, ScreenRect(FindActive("Star_1"))), 0);
  win->Hide();
  KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  Frame("fail_en");
}

// A tip is drawn over every page, its plate and its text together: where
// its plate lies, the frame is the same whatever page is shown under it.
TEST_F(PageRenderTest, ATipIsDrawnOverEveryPagePlateAndTextTogether) {
  StartGame();
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
  KQ::ViewMgr::HideViewPage<TY_StartPanel>();
  auto* tips = Velmaro::ToolUtil::TipsView::Instance();
  engine::Rect plate;
  // The tip in full view (faded in, not yet fading out), then gone again.
  // Only the frame looked at is drawn: the seconds between run headless.
  auto tipOver = [&](const std::string& name) {
    tips->OpenTipsView("NoCoin");
    engine::RenderWorld::Current().SetBackend(nullptr);
    RunSeconds(1.2);
    engine::RenderWorld::Current().SetBackend(&backend);
    engine::GameObject* shown = FindActive("Plate");
    EXPECT_NE(shown, nullptr);
    if (shown) plate = ScreenRect(shown);
    auto px = Frame(name, 1);
    engine::RenderWorld::Current().SetBackend(nullptr);
    RunSeconds(1.2);
    engine::RenderWorld::Current().SetBackend(&backend);
    return px;
  };
  auto bare = tipOver("tip_bare");
  ASSERT_TRUE(bare);
  // Inside the plate's rounded ends and rim.
  const engine::Rect inner{plate.x + 48, plate.y + 12, plate.width - 96, plate.height - 24};
  ASSERT_GT(inner.width, 100);
  int pages = 0;
  for (const auto& file : std::filesystem::directory_iterator(engine::Resources::Root() + "/Prefabs/Pages")) {
    const std::string name = file.path().stem().string();
    bool created = false;
    KQ::ViewPage* page = KQ::ViewMgr::Page(name, created);
    page->Show();
    auto over = tipOver("tip_over_" + name);
    ASSERT_TRUE(over);
    EXPECT_EQ(Changed(*bare, *over, inner), 0) << "the page " << name << " shows through or over the tip";
    page->Hide();
    ++pages;
  }
  EXPECT_GE(pages, 9);
}

}  // namespace
