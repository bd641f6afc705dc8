/*
 * Runs the prefab pool and the view pages built on it against a small resource folder written to
 * disk for each test. The fixture points the engine's resource root at that folder and resets both
 * managers before and after, since their state is static and would otherwise leak from test to
 * test. A test first calls ReadPoolPre, which finds which class each prefab carries, then asks for
 * objects by class and may hand them back to a queue. The page tests also need a scene object with
 * one child per layout, because pages are parented by layout number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Fields.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "framework/views/PoolMgr.h"
#include "framework/core/SessionLog.h"
#include "framework/views/ViewMgr.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Counts its Initialize calls, which tells a first hand-out (1) from a recycled one (2). Its
// prefab sets IsSole to false, so several copies may exist, whereas Backdrop's prefab leaves the
// flag out and is treated as sole.
class Chip : public KQ::PoolBase {
 public:
  int initialized = 0;
  void Initialize() override { initialized++; }
};
class Backdrop : public KQ::PoolBase {};
class HomePage : public KQ::ViewPage {
 public:
  int inits = 0;
  void Init() override { inits++; }
};
// Registered below like the others but given no prefab, so that asking for it has to fail.
class Orphan : public KQ::PoolBase {};

}  // namespace

GLASSFALL_COMPONENT(Chip)
GLASSFALL_COMPONENT(Backdrop)
GLASSFALL_COMPONENT(HomePage)
GLASSFALL_COMPONENT(Orphan)

namespace {

class PoolTest : public testsupport::EngineFixture {
 protected:
  PoolTest() {
    // Saved before SetRoot replaces it, so that the destructor can put it back.
    _oldRoot = engine::Resources::Root();
    // The process id keeps test processes that run at the same time out of each other's folders.
    _dir = fs::temp_directory_path() / ("gf_pool_test_" + std::to_string(::getpid()));
    // Creates Prefabs as well as Level1; this must come before the Write calls, since an ofstream
    // does not create folders.
    fs::create_directories(_dir / "Prefabs/Level1");
    engine::Resources::SetRoot(_dir.string());
    Write("Prefabs/Chip.json", R"({"name": "Chip", "components": [{"type": "Chip", "IsSole": false}]})");
    Write("Prefabs/Backdrop.json", R"({"name": "Backdrop", "components": [{"type": "Backdrop"}]})");
    Write("Prefabs/HomePage.json", R"({"name": "HomePage", "components": [{"type": "HomePage", "Layout": 1}]})");
    // A level: read only as far as its root, which carries no pooled class.
    Write("Prefabs/Level1/level_1.json", R"({"name": "level_1", "components": [], "children": [ not json )");
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }
  ~PoolTest() override {
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
    engine::Resources::SetRoot(_oldRoot);
    fs::remove_all(_dir);
  }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement and
  // can be read straight away. An existing file is replaced, which is how a test swaps a prefab
  // for a broken one.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(_dir / rel) << text; }
  // The children's order matters: HomePage's prefab has Layout 1 and is expected under child index
  // 1. Both exist before the ViewMgr component is added.
  engine::GameObject* MakeViewMgr() {
    auto* go = engine::GameObject::Create("ViewMgr");
    engine::GameObject::Create("Layout0", go->transform());
    engine::GameObject::Create("Layout1", go->transform());
    go->AddComponent<KQ::ViewMgr>();
    return go;
  }

  std::string _oldRoot;
  fs::path _dir;
};

TEST_F(PoolTest, SoleClassHasOneInstanceNeverMovedOrReactivated) {
  KQ::PoolMgr::ReadPoolPre();
  auto* parentA = engine::GameObject::Create("A");
  auto* parentB = engine::GameObject::Create("B");
  Backdrop* first = KQ::PoolMgr::GetPoolPre<Backdrop>(parentA->transform());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsCreate);
  // Switched off here so that the next request would show if it turned the object on again.
  first->gameObject()->SetActive(false);
  Backdrop* second = KQ::PoolMgr::GetPoolPre<Backdrop>(parentB->transform());
  EXPECT_EQ(second, first);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_EQ(second->transform()->parent(), parentA->transform());
}

TEST_F(PoolTest, RecycledObjectsComeBackFirstInFirstOutReinitialised) {
  KQ::PoolMgr::ReadPoolPre();
  Chip* a = KQ::PoolMgr::GetPoolPre<Chip>();
  Chip* b = KQ::PoolMgr::GetPoolPre<Chip>();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->initialized, 1);
  KQ::PoolMgr::EnqueuePoolPre(a);
  KQ::PoolMgr::EnqueuePoolPre(b);
  // The queue stays a, b. A second entry for a would later hand the same object to two users.
  KQ::PoolMgr::EnqueuePoolPre(a);  // already waiting: not queued twice
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("Chip"), 2u);
  auto* parent = engine::GameObject::Create("P");
  Chip* again = KQ::PoolMgr::GetPoolPre<Chip>(parent->transform());
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->initialized, 2);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  EXPECT_EQ(KQ::PoolMgr::GetPoolPre<Chip>(), b);
  // The three requests since the returns give a, then b, then a fresh copy, as nothing is waiting
  // any more.
  EXPECT_NE(KQ::PoolMgr::GetPoolPre<Chip>(), b);  // queue empty: a new copy
}

TEST_F(PoolTest, ClearPoolDestroysTheWaitingObjects) {
  KQ::PoolMgr::ReadPoolPre();
  // A handle instead of a raw pointer, because it can still be tested once the object is gone.
  engine::Handle<Chip> a = KQ::PoolMgr::GetPoolPre<Chip>();
  KQ::PoolMgr::EnqueuePoolPre(a.Get());
  KQ::PoolMgr::ClearPool<Chip>();
  // Gives the engine a frame to carry out the destruction before the handle is checked.
  RunFrames(1);
  EXPECT_FALSE(a);
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("Chip"), 0u);
}

// The two errors come at different moments: a missing template when its class is requested, a
// duplicate already while the folder is read.
TEST_F(PoolTest, MissingAndDuplicateTemplatesAreErrorsNamingTheClass) {
  KQ::PoolMgr::ReadPoolPre();
  try {
    KQ::PoolMgr::GetPoolPre<Orphan>();
    FAIL() << "expected an error";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Orphan"), std::string::npos);
  }
  // Duplicates are judged by component class: this file and its root have a new name, yet both
  // prefabs carry Chip.
  Write("Prefabs/Chip2.json", R"({"name": "Chip2", "components": [{"type": "Chip", "IsSole": false}]})");
  // Forgets the templates read above, so that the next ReadPoolPre starts over and meets both
  // files.
  KQ::PoolMgr::Reset();
  try {
    KQ::PoolMgr::ReadPoolPre();
    FAIL() << "expected an error";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Chip"), std::string::npos);
  }
}

TEST_F(PoolTest, SkippedFoldersAreNotLookedInto) {
  // Broken from its first character, so even a look at the root alone would fail. Only leaving the
  // whole folder out lets the read succeed.
  Write("Prefabs/Level1/level_2.json", "not json");
  EXPECT_NO_THROW(KQ::PoolMgr::ReadPoolPre({"Prefabs/Level1"}));
  EXPECT_TRUE(KQ::PoolMgr::HasTemplate("Chip"));
  KQ::PoolMgr::Reset();
  EXPECT_THROW(KQ::PoolMgr::ReadPoolPre({"Prefabs/Level"}), engine::ContentError);  // a folder, not a name prefix
}

// The root of this Chip prefab is complete and only its children are broken. Reading the folder
// therefore succeeds and registers the class, other classes stay usable, and the error appears
// when the first Chip is requested.
TEST_F(PoolTest, ATemplateIsReadWhenItsClassIsFirstAskedFor) {
  Write("Prefabs/Chip.json", R"({"name": "Chip", "components": [{"type": "Chip"}], "children": [ not json )");
  KQ::PoolMgr::ReadPoolPre();
  EXPECT_TRUE(KQ::PoolMgr::HasTemplate("Chip"));
  EXPECT_NE(KQ::PoolMgr::GetPoolPre<Backdrop>(), nullptr);
  EXPECT_THROW(KQ::PoolMgr::GetPoolPre<Chip>(), engine::ContentError);
}

TEST_F(PoolTest, PagesGoUnderTheirLayoutContainerAndKeepTheirVisibility) {
  KQ::PoolMgr::ReadPoolPre();
  engine::GameObject* vm = MakeViewMgr();
  KQ::ViewMgr::HideViewPage<HomePage>();
  EXPECT_FALSE(KQ::ViewMgr::HasViewPage<HomePage>());  // hiding never creates
  HomePage* page = KQ::ViewMgr::GetViewPage<HomePage>();
  EXPECT_EQ(page->transform()->parent(), vm->transform()->GetChild(1));
  // A page made by GetViewPage starts hidden; ShowViewPage is what turns it on.
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_EQ(KQ::ViewMgr::ShowViewPage<HomePage>(), page);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  KQ::ViewMgr::GetViewPage<HomePage>();
  EXPECT_TRUE(page->gameObject()->activeSelf());  // an existing page keeps its visibility
  KQ::ViewMgr::InitViewPage<HomePage>();
  EXPECT_FALSE(page->gameObject()->activeSelf());
  // Init has run once in total, although the page was fetched, shown, fetched again and put
  // through InitViewPage.
  EXPECT_EQ(page->inits, 1);
}

// "page CLASS" each time a page goes from hidden to shown: its very first
// show (which also makes it) included, a show of a shown page not.
TEST_F(PoolTest, EveryShowOfAHiddenPageIsReportedTheFirstIncluded) {
  KQ::PoolMgr::ReadPoolPre();
  MakeViewMgr();
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it has to be removed before the test
  // returns.
  SessionLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
  KQ::ViewMgr::ShowViewPage<HomePage>();
  KQ::ViewMgr::ShowViewPage<HomePage>();
  KQ::ViewMgr::HideViewPage<HomePage>();
  KQ::ViewMgr::ShowViewPage<HomePage>();
  SessionLog::SetSink(nullptr);
  // Of the three shows, the first and third find the page hidden and are reported; the second
  // finds it shown and adds no line.
  EXPECT_EQ(lines, (std::vector<std::string>{"page HomePage", "page HomePage"}));
}

}  // namespace
