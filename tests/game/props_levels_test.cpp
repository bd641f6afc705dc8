// The props played for real: small level templates (tests/game/levels) loaded
// by the session as a level is, assembled, and hit by balls through the
// physics; the outcome is read from the session, the pages, the pools and
// the sounds the simulated audio played.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fracture/Fracture2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animation.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "framework/core/SessionLog.h"
#include "game/effects/TY_ScorePopup.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "game/slingshot/TY_BottlesDisplay.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/effects/TY_ExplosionEffect.h"
#include "game/slingshot/TY_SlingShot.h"
#include "game/level/TY_Level.h"
#include "game/props/TY_Bomb.h"
#include "game/props/TY_Bottle.h"
#include "game/props/TY_Move.h"
#include "game/props/TY_SetActive.h"
#include "game/props/TY_Switch.h"
#include "game/props/TY_TimerBomb.h"
#include "game/session/Game_Mgr.h"
#include "screens/panels/TY_FailPanel.h"
#include "screens/panels/TY_WinPanel.h"
#include "screens/store/TY_StorePanel.h"
#include "tests/game/SessionContent.h"
#include "tests/game/props_fixture.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The path is relative to the working directory, so the tests must be run from the project's root.
// A file that cannot be opened gives an empty string and no error; Play checks for that.
std::string ReadTestLevel(const std::string& name) {
  std::ifstream in("tests/game/levels/" + name + ".json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs whole levels inside a content folder of its own. Play puts a test level in the place of the
// first level and starts the session on it; Node then reaches into the assembled level by path,
// and Throw or Shoot supplies the ball. Throw aims a body directly for a precise hit, while Shoot
// goes through the slingshot and so also uses up a shot. Outcomes are read from the session's
// flags, the captured log lines, the pages and the sounds played.
class PropsLevelTest : public propstest::PropsFixture {
 protected:
  PropsLevelTest() {
    testsupport::WriteSessionContent(content, 1);
    for (const char* part : {"Audio", "Sprites", "Prefabs/Effects", "Animations", "Materials"})
      content.CopyFromContent(part);
    // The real balls page, with the bar's counter of bottles beside the balls.
    content.CopyFromContent("Prefabs/Pages/TY_BallsDisplay.json");
    content.CopyFromContent("Font");
    content.CopyFromContent("DataAssets/Looks.json");  // the looks, for the chosen look of the bottles
    SessionLog::SetSink([this](const std::string& line) { lines.push_back(line); });
  }
  // The sink holds a pointer to this fixture, so it is removed here, before the members, lines
  // among them, are destroyed.
  ~PropsLevelTest() override { SessionLog::SetSink(nullptr); }
  // Matches whole lines, so an expected line must be spelled out in full, and a result of 1 also
  // shows that the event was not logged twice.
  int Logged(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
  // The player's own shot: press on the loaded ball, drag it by (dx, dy) and
  // let go, then wait for the next ball or the end of the attempt.
  int Shoot(float dx, float dy) {
    return RunScript("shot " + std::to_string(dx) + " " + std::to_string(dy) + "\n");
  }

  // Boots the game scene and plays a test level as world 1, level 1.
  Game_Mgr* Play(const std::string& level) {
    std::string text = ReadTestLevel(level);
    EXPECT_FALSE(text.empty()) << "no test level " << level;
    content.Write("Prefabs/Level1/level_1.json", text);
    engine::SceneManager::LoadSceneNow("Game");
    RunFrames(1);
    Game_Mgr* mgr = Game_Mgr::Instance();
    // The world is counted from 0 and the level from 1, so (0, 1) is what the log lines call 1:1.
    mgr->StartGame(0, 1);
    RunFrames(2);
    return mgr;
  }
  // Looks up a path below the level's root and gives null if there is no level or no such node.
  // Tests use the null as proof that an object was destroyed, so a path that may be wrong needs a
  // check before the action too.
  GameObject* Node(const std::string& path) {
    Game_Mgr* mgr = Game_Mgr::Instance();
    if (!mgr->Level()) return nullptr;
    engine::Transform* t = mgr->Level()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // A ball of the player's kind, thrown at a point from a place.
  static GameObject* Throw(Vec2 from, Vec2 velocity) {
    GameObject* ball = Ball(from, velocity);
    ball->GetComponent<engine::Rigidbody2D>()->gravityScale = 0;
    return ball;
  }
  static bool Shown(KQ::ViewPage* page) { return page && page->gameObject()->activeInHierarchy(); }
  // HasViewPage is asked first, so the page is fetched only if it exists; before the first failure
  // there may be none.
  static bool FailShown() {
    return KQ::ViewMgr::HasViewPage<TY_FailPanel>() && Shown(KQ::ViewMgr::GetViewPage<TY_FailPanel>());
  }
  // Active objects under the level's root carrying a fracture piece's renderer.
  int FragmentsUnderLevel() {
    int n = 0;
    for (engine::Transform* c : Game_Mgr::Instance()->Level()->transform()->children())
      n += c->gameObject()->activeSelf() && c->gameObject()->GetComponent<engine::SortingGroup>() != nullptr;
    return n;
  }
  static int ActiveEffects(const char* cls) {
    int n = 0;
    engine::ForEachSceneObject([&](GameObject* go) {
      if (go->activeInHierarchy() && go->GetComponent<TY_ExplosionEffect>() && go->name.find(cls) != std::string::npos)
        ++n;
    });
    return n;
  }

  testsupport::ContentDir content{"props_levels"};
  std::vector<std::string> lines;
};

// ---- bottles

TEST_F(PropsLevelTest, TargetBottleKnockedOffItsLedgeClinksThenBreaksOnceAndWins) {
  Game_Mgr* mgr = Play("bottle_ledge");
  GameObject* bottle = Node("BottleObjs/bottle_target");
  ASSERT_NE(bottle, nullptr);
  auto* tb = bottle->GetComponent<TY_Bottle>();
  ASSERT_NE(tb, nullptr) << "the bottle container gives its bottles their behaviour";
  EXPECT_EQ(mgr->BottlesCount(), 1);
  EXPECT_EQ(bottle->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Foreground");
  // Cut ahead: 21 hidden fragments under the bottle.
  ASSERT_NE(tb->Breaker(), nullptr);
  auto prepared = tb->Breaker()->fragments();
  EXPECT_EQ(prepared.size(), 21u);
  for (GameObject* f : prepared) {
    // Hidden and parented to the bottle until it breaks, so that they move with it and are not
    // seen or hit beforehand.
    EXPECT_FALSE(f->activeSelf());
    EXPECT_EQ(f->transform()->parent(), bottle->transform());
    auto* group = f->GetComponent<engine::SortingGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingLayerName, "Foreground");
  }
  RunSeconds(1.5);  // standing on its ledge; the clink of settling is over
  // The bar counts the target bottles still to fall.
  auto* bottles = KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->GetComponentInChildren<TY_BottlesDisplay>();
  ASSERT_NE(bottles, nullptr);
  EXPECT_EQ(bottles->ShownCount(), 1);
  EXPECT_EQ(bottles->_bottlesCount->text, "1");
  // Settling on the ledge can clink as well, so the ball's clink is measured as a difference from
  // this count.
  const int clinksBefore = PlaysOf("bottle_bottle2");
  // The handle turns false once the object is destroyed, whereas the plain bottle pointer would
  // dangle. After the loop nothing may be read through bottle.
  engine::Handle<GameObject> alive = bottle;
  Throw({1.2f, -0.6f}, {7, 0});
  int frames = 0;
  while (alive && frames < 300) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_FALSE(alive) << "the bottle never broke";
  EXPECT_EQ(PlaysOf("bottle_bottle2") - clinksBefore, 1);
  EXPECT_EQ(PlaysOf("Pig Sound"), 1);
  EXPECT_TRUE(mgr->IsWin);
  EXPECT_EQ(mgr->BottlesCount(), 0);
  RunFrames(1);
  EXPECT_EQ(bottles->_bottlesCount->text, "0");
  EXPECT_GT(bottles->_bottlesCount->transform()->localScale.x, 1) << "the count pops as it falls";
  // A "+1" rises from where it broke, fades, and goes back to its pool.
  std::vector<TY_ScorePopup*> popups;
  engine::ForEachSceneObject([&](GameObject* go) {
    if (auto* p = go->GetComponent<TY_ScorePopup>(); p && go->activeInHierarchy()) popups.push_back(p);
  });
  ASSERT_EQ(popups.size(), 1u);
  auto* label = popups[0]->GetComponentInChildren<engine::TextMesh>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "+1");
  // Taken one frame after the break, as the base for the rise: at least half a unit in the next
  // half second.
  const float startY = popups[0]->transform()->position().y;
  // The fragments fall inside the level, then are cleared away a second later.
  EXPECT_EQ(FragmentsUnderLevel(), 21);
  RunSeconds(0.5);
  EXPECT_GT(popups[0]->transform()->position().y, startY + 0.5f) << "it rises";
  EXPECT_LT(label->color.a, 1) << "and fades";
  EXPECT_EQ(PlaysOf("Pig Sound"), 1) << "fragments on the ground break nothing";
  EXPECT_EQ(mgr->BottlesCount(), 0);
  // With the half second before, this passes the one-second life of the fragments and of the
  // popup.
  RunSeconds(0.6);
  EXPECT_EQ(FragmentsUnderLevel(), 0);
  // The popup can still be read because it was only switched off for reuse; a destroyed one would
  // leave this pointer dangling.
  EXPECT_FALSE(popups[0]->gameObject()->activeSelf()) << "back in its pool";
  RunSeconds(1.5);
  EXPECT_TRUE(Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()));
}

TEST_F(PropsLevelTest, ProtectedBottleHitAfterTheStartLosesASecondLaterAndNothingWinsAfterwards) {
  Game_Mgr* mgr = Play("bottle_guarded");
  GameObject* guard = Node("BottleObjs/bottle_guard");
  GameObject* target = Node("BottleObjs/bottle_target");
  ASSERT_NE(guard, nullptr);
  // The protected bottle has to be armed by its first contact before a hit can lose the level, so
  // the ball is thrown only after it has settled.
  RunSeconds(1);
  EXPECT_TRUE(guard->GetComponent<TY_Bottle>()->IsArmed()) << "settling on its ledge arms it";
  EXPECT_FALSE(mgr->IsFail);
  engine::Handle<GameObject> guardHandle = guard;
  Throw({-1.8f, -0.6f}, {7, 0});
  int frames = 0;
  while (guardHandle && frames < 120) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_FALSE(guardHandle) << "the protected bottle never broke";
  EXPECT_TRUE(mgr->IsFail);
  EXPECT_EQ(Logged("fail 1:1 reason=bottle"), 1);
  EXPECT_EQ(ActiveEffects("TY_SoulEvilDeath"), 1);
  EXPECT_EQ(PlaysOf("etfx_explosion_poof"), 1);
  EXPECT_FALSE(FailShown());
  // 0.9 and then 0.2 seconds bracket the one-second delay between the break and the fail page.
  RunSeconds(0.9);
  EXPECT_FALSE(FailShown());
  RunSeconds(0.2);
  EXPECT_TRUE(FailShown());
  // The target bottle still reaches the ground: it breaks, but no win.
  target->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -2});
  target->transform()->SetPosition({5, -3.3f, 0});
  RunSeconds(1);
  EXPECT_EQ(PlaysOf("Pig Sound"), 1);
  EXPECT_FALSE(mgr->IsWin);
  // Brings the time since the target was dropped to 3.5 seconds. The win page of the ledge test is
  // up about 2.6 seconds after its bottle breaks, so a win that was wrongly granted would be
  // showing by now.
  RunSeconds(2.5);
  EXPECT_FALSE(KQ::ViewMgr::HasViewPage<TY_WinPanel>() && Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()));
}

// The same throw that loses the level in the test above, made after the win, so the order of
// events is all that differs.
TEST_F(PropsLevelTest, ProtectedBottleTouchedAfterTheWinLosesNothing) {
  Game_Mgr* mgr = Play("bottle_guarded");
  GameObject* guard = Node("BottleObjs/bottle_guard");
  GameObject* target = Node("BottleObjs/bottle_target");
  RunSeconds(1);
  // The target falls first: the level is won.
  target->transform()->SetPosition({5, -3.3f, 0});
  RunSeconds(0.5);
  ASSERT_TRUE(mgr->IsWin);
  Throw({-1.8f, -0.6f}, {7, 0});
  RunSeconds(0.3);
  // Without this a ball that missed would make the test pass for nothing: the bottle must really
  // have been pushed from its place.
  EXPECT_GT(guard->transform()->position().x, 0.05f) << "the ball hit it";
  RunSeconds(2);
  EXPECT_FALSE(mgr->IsFail);
  EXPECT_EQ(PlaysOf("etfx_explosion_poof"), 0);
  EXPECT_FALSE(FailShown());
}

TEST_F(PropsLevelTest, OnlyATargetBottleOnTheGroundCountsTowardsTheWin) {
  // A bottle let go in the air: its first contact is the ground.
  struct Case {
    const char* tag;
    bool counts;
  };
  for (const Case& c : {Case{"bottle", false}, Case{"Untagged", false}, Case{"pig", true}}) {
    SCOPED_TRACE(c.tag);
    Game_Mgr* mgr = Play("bottle_guarded");
    // Breaks are counted from here because the sounds of the earlier rounds of this loop may still
    // be in the total.
    const int breaks = PlaysOf("Pig Sound");
    GameObject* falling = GameObject::Create("bottle_dropped", Node("BottleObjs")->transform());
    falling->tag = c.tag;
    falling->transform()->SetPosition({9, -3, 0});
    falling->AddComponent<engine::SpriteRenderer>()->sprite =
        engine::Resources::Load<engine::Sprite>("Sprites/bottle_protected");
    falling->AddComponent<engine::Rigidbody2D>();
    falling->AddComponent<engine::BoxCollider2D>()->size = {0.4f, 1.1f};
    // Added last, when the tag, picture, body and collider are in place, so the behaviour finds a
    // complete bottle when it starts.
    falling->AddComponent<TY_Bottle>();
    engine::Handle<GameObject> handle = falling;
    // The level's one target is the only one left: a bottle that counted would win it.
    mgr->SetBottlesCount(1);
    RunSeconds(1);
    EXPECT_EQ(!handle, c.counts) << "only a fallen target breaks on the ground";
    EXPECT_EQ(mgr->BottlesCount(), c.counts ? 0 : 1);
    EXPECT_EQ(mgr->IsWin, c.counts);
    EXPECT_FALSE(mgr->IsFail);
    EXPECT_EQ(PlaysOf("Pig Sound") - breaks, c.counts ? 1 : 0);
    // The target has been destroyed by now, so only the other two can be asked. The ground arms a
    // bottle tagged "bottle" as a ledge does, while an untagged one stays unarmed.
    if (handle) {
      EXPECT_EQ(handle->GetComponent<TY_Bottle>()->IsArmed(), std::string(c.tag) == "bottle");
    }
  }
}

TEST_F(PropsLevelTest, ChosenBottleLookReplacesTheTargetsPictureAndProtectedBottlesKeepTheirOwn) {
  engine::SceneManager::LoadSceneNow("Game");
  RunFrames(1);
  Game_Mgr* mgr = Game_Mgr::Instance();
  // Play cannot be used here: the look must be chosen after the scene has created the session and
  // before StartGame builds the bottles. Index 2 is expected to give the picture bottle_02.
  mgr->Info->BottleIndex = 2;
  content.Write("Prefabs/Level1/level_1.json", ReadTestLevel("bottle_guarded"));
  mgr->StartGame(0, 1);
  RunFrames(2);
  GameObject* bottle = Node("BottleObjs/bottle_target");
  GameObject* guard = Node("BottleObjs/bottle_guard");
  ASSERT_NE(bottle, nullptr);
  ASSERT_NE(guard, nullptr);
  auto* sprite = bottle->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite->sprite, nullptr);
  EXPECT_EQ(sprite->sprite->path, "Sprites/bottle_02");
  // Its fragments show the new look too.
  EXPECT_EQ(bottle->GetComponent<TY_Bottle>()->Breaker()->fragments().size(), 21u);
  // The protected bottle stays recognisable whatever look the player chose.
  auto* guardSprite = guard->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(guardSprite->sprite, nullptr);
  EXPECT_EQ(guardSprite->sprite->path, "Sprites/bottle_protected");
  EXPECT_EQ(guardSprite->sortingLayerName, "Foreground");
}

// ---- timer bombs

TEST_F(PropsLevelTest, TimerBombCountsThreeTwoOneZeroThenLoses) {
  Game_Mgr* mgr = Play("timer_bomb");
  GameObject* bomb = Node("Timer Bomb");
  ASSERT_NE(bomb, nullptr);
  auto* text = Node("Timer Bomb/Time")->GetComponent<engine::TextMesh>();
  std::vector<std::string> shown{text->text};
  // Records the label only when it changes, starting with the text it shows at first. A number
  // skipped, repeated out of turn or shown below zero would alter the list. Four seconds leave one
  // to spare after a count from three.
  for (int f = 0; f < 60 * 4 && bomb->activeSelf(); ++f) {
    RunFrames(1);
    if (text->text != shown.back()) shown.push_back(text->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_TRUE(mgr->IsFail);
  EXPECT_EQ(Logged("fail 1:1 reason=timer"), 1);
  EXPECT_EQ(ActiveEffects("TY_FlashExplosionRadial"), 1);
  EXPECT_EQ(PlaysOf("BombExplosionsSma BFX026601"), 1);
  EXPECT_FALSE(FailShown());
  // Just over the one-second wait before the fail page, counted from the frame in which the bomb
  // went off.
  RunSeconds(1.05);
  EXPECT_TRUE(FailShown());
}

TEST_F(PropsLevelTest, TimerBombAfterAWinRunsOutHarmlessly) {
  Game_Mgr* mgr = Play("timer_bomb");
  GameObject* bomb = Node("Timer Bomb");
  auto* timer = bomb->GetComponent<TY_TimerBomb>();
  // Dropping the target by hand wins the level early in the countdown, with most of the three
  // seconds still to run.
  Node("BottleObjs/bottle_target")->transform()->SetPosition({3, -3.3f, 0});
  RunSeconds(0.5);
  ASSERT_TRUE(mgr->IsWin);
  RunSeconds(4);
  // The countdown is not stopped by the win: it reaches 0 and the label says so, but the bomb
  // stays where it is, with no explosion and no fail.
  EXPECT_EQ(timer->Timer, 0);
  EXPECT_FALSE(timer->IsCountingDown());
  EXPECT_TRUE(bomb->activeSelf());
  EXPECT_FALSE(mgr->IsFail);
  EXPECT_EQ(PlaysOf("BombExplosionsSma BFX026601"), 0);
  EXPECT_EQ(Node("Timer Bomb/Time")->GetComponent<engine::TextMesh>()->text, "0");
}

// ---- bombs, keys, switches, blinking nodes

TEST_F(PropsLevelTest, BombOfTheLevelPushesItsBodiesByDistance) {
  Play("bomb_bodies");
  GameObject* bomb = Node("Bomb");
  ASSERT_NE(bomb->GetComponent<TY_Bomb>(), nullptr) << "the assembly gives a node named with Bomb its behaviour";
  auto* near = Node("Crate Near")->GetComponent<engine::Rigidbody2D>();
  auto* far = Node("Crate Far")->GetComponent<engine::Rigidbody2D>();
  auto* outside = Node("Crate Outside")->GetComponent<engine::Rigidbody2D>();
  Throw({-1.5f, 0}, {10, 0});
  for (int f = 0; f < 60 && bomb->activeSelf(); ++f) RunFrames(1);
  ASSERT_FALSE(bomb->activeSelf());
  RunFrames(1);
  EXPECT_NEAR(far->velocity().Magnitude() / near->velocity().Magnitude(), 2, 0.02f);
  EXPECT_GT(near->velocity().y, 0);
  EXPECT_GT(far->velocity().x, 0);
  EXPECT_LT(outside->velocity().Magnitude(), 1e-4f);
  EXPECT_EQ(ActiveEffects("TY_GasExplosionFire"), 1);
}

TEST_F(PropsLevelTest, KeyOpensTheCageOfTheLevel) {
  Play("key_cage");
  GameObject* key = Node("Key");
  GameObject* cage = Node("Cage");
  auto* animator = cage->GetComponent<engine::Animator>();
  Throw({-1.5f, 0}, {8, 0});
  for (int f = 0; f < 60 && key->activeSelf(); ++f) RunFrames(1);
  ASSERT_FALSE(key->activeSelf());
  EXPECT_TRUE(animator->IsPlaying("cageOpen"));
  EXPECT_EQ(PlaysOf("KeyCollect1"), 1);
  // Half a second is enough for the opening clip to have changed the picture of the bars, and the
  // cage is still there to show it. The next wait takes the total past one second, when it is
  // hidden.
  RunSeconds(0.5);
  EXPECT_EQ(Node("Cage/Bars")->GetComponent<engine::SpriteRenderer>()->sprite->path, "Sprites/cage_open");
  RunSeconds(0.6);
  EXPECT_FALSE(cage->activeSelf());
}

TEST_F(PropsLevelTest, SwitchStartsThePlatformThatDropsTheBottle) {
  Game_Mgr* mgr = Play("switch_move");
  GameObject* sw = Node("Switch");
  auto* move = Node("Rail/Platform")->GetComponent<TY_Move>();
  EXPECT_FALSE(move->enabled());
  // With the platform still, the bottle must stay up for a whole second; otherwise the win at the
  // end could come from a bottle that fell by itself.
  RunSeconds(1);
  EXPECT_FALSE(mgr->IsWin);
  Throw({-1.5f, 0}, {8, 0});
  RunSeconds(0.5);
  EXPECT_TRUE(sw->GetComponent<TY_Switch>()->IsThrown());
  EXPECT_TRUE(move->enabled());
  EXPECT_FALSE(sw->GetComponent<engine::Collider2D>()->enabled());
  EXPECT_EQ(PlaysOf("CageOpen"), 1);
  // Hit again: the ball passes through; nothing fires twice.
  Throw({-1.5f, 0}, {8, 0});
  // Long enough for the platform to slide away and the bottle to reach the ground, as well as for
  // the second ball to pass.
  RunSeconds(3);
  EXPECT_EQ(PlaysOf("CageOpen"), 1);
  EXPECT_TRUE(mgr->IsWin) << "the platform slid out from under the bottle";
}

// The state is read at about 1, 3 and 5 seconds, midway between the changes at 2 and 4, so the few
// frames spent starting the level cannot tip a check. The collider is on the parent Gate and must
// go on and off together with the child.
TEST_F(PropsLevelTest, BlinkingNodeOfTheLevelStartsVisibleAndTogglesEveryTwoSeconds) {
  Play("blink_nodes");
  GameObject* nodes = Node("Gate/Nodes");
  ASSERT_NE(nodes->GetComponent<TY_SetActive>(), nullptr) << "the assembly gives a node named with Nodes its behaviour";
  auto* gate = Node("Gate")->GetComponent<engine::Collider2D>();
  EXPECT_TRUE(nodes->activeSelf());
  EXPECT_TRUE(gate->enabled());
  RunSeconds(1);
  EXPECT_TRUE(nodes->activeSelf());
  RunSeconds(2);
  EXPECT_FALSE(nodes->activeSelf());
  EXPECT_FALSE(gate->enabled());
  RunSeconds(2);
  EXPECT_TRUE(nodes->activeSelf());
  EXPECT_TRUE(gate->enabled());
}

// ---- played through the slingshot, as a player does

TEST_F(PropsLevelTest, AShotThatKnocksTheBottleOffWinsWithThreeStars) {
  Game_Mgr* mgr = Play("bottle_ledge");
  // A beam across the flight: the ball sparks and flies on.
  GameObject* laser = Block({-2, -0.6f}, {0.2f, 3}, "Laser Beam", "laser");
  // As a trigger the beam reports the ball without stopping it, so the same shot can spark and
  // still reach the bottle.
  laser->GetComponent<engine::Collider2D>()->isTrigger = true;
  laser->transform()->SetParent(mgr->Level()->transform(), true);
  RunSeconds(1);
  // The frame tilts about a point below the bands, which brings the rest
  // point towards the pull: this 2.5-unit drag launches at about 20 units/s.
  Shoot(-2.4f, -0.85f);
  // Shoot returns only when the next ball is ready or the attempt has ended, so the result is
  // settled here and no further wait is needed.
  EXPECT_TRUE(mgr->IsWin);
  EXPECT_FALSE(mgr->IsFail);
  EXPECT_EQ(mgr->Star, 3);  // par 1: four shots, one fired
  EXPECT_EQ(mgr->Info->Coin, 300);
  EXPECT_EQ(Logged("win 1:1 stars=3 reward=300 coins=300"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(PlaysOf("Whoosh Sound"), 1);
  EXPECT_GE(PlaysOf("Sling shot"), 1);
  EXPECT_EQ(PlaysOf("Pig Sound"), 1);
  EXPECT_EQ(PlaysOf("LevelClear"), 1);
  EXPECT_EQ(PlaysOf("etfx_explosion_lightning"), 1);
  EXPECT_EQ(ActiveEffects("TY_LightningExplosionBlue"), 1);
  // The effect must be put back in the pool, not destroyed: the queue then holds exactly one. The
  // same wait brings up the win page.
  RunSeconds(3);
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("TY_LightningExplosionBlue"), 1u) << "back in its pool after 3 s";
  EXPECT_TRUE(Shown(KQ::ViewMgr::GetViewPage<TY_WinPanel>()));
}

TEST_F(PropsLevelTest, AShotAtTheProtectedBottleLosesTheLevel) {
  Game_Mgr* mgr = Play("bottle_guarded");
  RunSeconds(1);
  Shoot(-2.4f, -0.7f);
  EXPECT_TRUE(mgr->IsFail);
  EXPECT_FALSE(mgr->IsWin);
  // A null from Node means that the bottle is gone from the level, which is how a broken one is
  // recognised without keeping a handle.
  EXPECT_EQ(Node("BottleObjs/bottle_guard"), nullptr) << "broken";
  EXPECT_EQ(Logged("fail 1:1 reason=bottle"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(PlaysOf("etfx_explosion_poof"), 1);
  EXPECT_FALSE(FailShown());
  RunSeconds(1.1);
  EXPECT_TRUE(FailShown());
  // The attempt is over: the slingshot takes no more shots.
  TY_SlingShot* sling = mgr->Level()->SlingShot.Get();
  // One ball of the four has been fired, and the count must still stand at three after the fail
  // page is up.
  EXPECT_EQ(sling->GetCount(), 3);
}

TEST_F(PropsLevelTest, AShotAtTheBombBlowsItUp) {
  Game_Mgr* mgr = Play("bomb_bodies");
  GameObject* bomb = Node("Bomb");
  auto* far = Node("Crate Far")->GetComponent<engine::Rigidbody2D>();
  Shoot(-2.35f, -0.87f);
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_EQ(PlaysOf("etfx_explosion_grenade"), 1);
  EXPECT_GT(far->position().x, 3.5f) << "pushed away from the bomb";
  EXPECT_FALSE(mgr->IsFail);
  // Blowing up the bomb ends nothing: the level is not failed and the shot cost one ball, leaving
  // three.
  EXPECT_EQ(mgr->Level()->SlingShot->GetCount(), 3);
}

}  // namespace
