// Level assembly: a level template loaded by the session as a player's pick
// does, then read back: which nodes got which behaviours, which drawing
// layers the pictures are on, the bottles of the bottle container, the
// slingshot the level keeps, and the world backdrop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/SceneManager.h"
#include "framework/views/PoolMgr.h"
#include "game/level/TY_BottleObjs.h"
#include "game/level/TY_ForestWorld.h"
#include "game/level/TY_Level.h"
#include "game/props/TY_Bomb.h"
#include "game/props/TY_Bottle.h"
#include "game/props/TY_Enemy.h"
#include "game/props/TY_SetActive.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_SlingShot.h"
#include "tests/game/SessionContent.h"
#include "tests/support/EngineFixture.h"

namespace {

// A node with a picture (a bottle's, so that bottles have something to cut), or without.
std::string Node(const std::string& name, bool sprite = true, bool active = true, const std::string& children = "") {
  // Without a picture the component list is empty, so the node has no renderer at all. The
  // children text is pasted in as it stands, as in PageJson.
  std::string comps = sprite ? R"([{"type": "SpriteRenderer", "sprite": "Sprites/bottle_00"}])" : "[]";
  return "{\"name\": \"" + name + "\", \"active\": " + (active ? "true" : "false") + ", \"components\": " + comps +
         (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}
// Its particle system is a renderer that is not a sprite renderer, which shows that a layer rule
// is not limited to pictures.
std::string Burst(const std::string& name) {
  return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"ParticleSystem\"}]}";
}

// The session's small level with extra nodes inserted after its own children.
std::string LevelWith(const std::string& extra) {
  // The last two characters close the root's child list and the root, so inserting before them
  // appends to the list. The extra text must not be empty, or the added comma would have nothing
  // after it.
  std::string level = testsupport::LevelJson(1, 2);
  level.insert(level.size() - 2, ", " + extra);
  return level;
}

// Writes the small game into a temporary content folder, then lets each test replace the level it
// plays. The content member is built before the constructor body runs, so the folder is ready for
// writing.
class LevelAssemblyTest : public testsupport::EngineFixture {
 protected:
  LevelAssemblyTest() {
    testsupport::WriteSessionContent(content, 1);
    // The picture named by Node has to be in the temporary content as well, or the levels could
    // not load it.
    content.CopyFromContent("Sprites/bottle_00.svg");
    KQ::PoolMgr::Reset();
  }
  // The world counts from 0 but its folder from 1, so world 1 is written to Prefabs/Level2. The
  // file has to be in place before StartGame, which loads the level, and the scene has to be
  // loaded before Game_Mgr::Instance is used.
  TY_Level* Play(const std::string& levelJson, int world = 0) {
    content.Write("Prefabs/Level" + std::to_string(world + 1) + "/level_1.json", levelJson);
    engine::SceneManager::LoadSceneNow("Game");
    RunFrames(1);
    Game_Mgr::Instance()->StartGame(world, 1);
    RunFrames(2);
    return Game_Mgr::Instance()->Level();
  }
  // The path starts below the level's root, with slashes between generations. Play must have run
  // first; a path that leads nowhere gives null.
  engine::GameObject* Find(const std::string& path) {
    engine::Transform* t = Game_Mgr::Instance()->Level()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  // Keeps the temporary content for the length of the test.
  testsupport::ContentDir content{"assembly"};
};

struct LayerCase {
  const char* name;
  const char* layer;  // of the node's sprite renderer after assembly
};

// A name may match several rules, and later ones override earlier ones: "Ledge Stone" is put on
// Gameplay by "Ledge" and then moved to Foreground by "Stone".
TEST_F(LevelAssemblyTest, PicturesGoOnTheirLayersByNameAndTheLastMatchingRuleWins) {
  const LayerCase cases[] = {
      {"Obstacle 1", "Gameplay"},
      {"ledge small", "Gameplay"},
      {"Ledge Wood", "Gameplay"},
      {"Ledge Stone", "Foreground"},  // "Stone" comes after "Ledge"
      {"Obstacle Spike", "Foreground"},
      {"Tramp", "Foreground"},
      {"Rail Center", "Foreground"},
      {"Rail Without Wheel", "Foreground"},
      {"Ice Block", "Foreground"},
      {"Rotatingblade", "Foreground"},
      {"Ancient Reflector", "Foreground"},
      {"woodstick", "Foreground"},
      {"C2 chain", "Foreground"},
      {"Ledge Ps", "Foreground"},      // "Ps" last, on any renderer
      {"Plain Wall", "Default"},       // no rule: the template's layer stays
      {"ledge", "Gameplay"},
      {"Hidden Ledge Key", "Foreground"},  // inactive nodes are assembled too
  };
  // All cases go into one level, as siblings. The comparison with the hidden node's name yields
  // false for that node alone, which makes it inactive; it goes through std::string to compare
  // text and not pointers.
  std::string extra;
  for (const LayerCase& c : cases)
    extra += (extra.empty() ? "" : ", ") + Node(c.name, true, std::string(c.name) != "Hidden Ledge Key");
  Play(LevelWith(extra));
  for (const LayerCase& c : cases) {
    // The lookup has to reach the inactive node too.
    engine::GameObject* go = Find(c.name);
    ASSERT_NE(go, nullptr) << c.name;
    EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->sortingLayerName, c.layer) << c.name;
  }
}

// The name tests do not exclude one another, and the order of the words does not matter: "Bomb
// Enemy" passes two of them, "Enemy Bat" one.
TEST_F(LevelAssemblyTest, BehavioursAreAttachedByNameEachTestOnItsOwn) {
  Play(LevelWith(Node("BombBarrel") + ", " + Node("Nodes", false) + ", " + Node("Enemy Bat") + ", " +
                 Node("Bomb Enemy") + ", " + Burst("Ps Sparks") + ", " + Node("Sleeping Bomb", true, false)));
  engine::GameObject* barrel = Find("BombBarrel");
  EXPECT_NE(barrel->GetComponent<TY_Bomb>(), nullptr);
  EXPECT_EQ(barrel->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Foreground");
  engine::GameObject* nodes = Find("Nodes");
  EXPECT_NE(nodes->GetComponent<TY_SetActive>(), nullptr);
  // A behaviour does not depend on a renderer: this node has none and still gets its component.
  EXPECT_EQ(nodes->GetComponent<engine::Renderer>(), nullptr);
  EXPECT_NE(Find("Enemy Bat")->GetComponent<TY_Enemy>(), nullptr);
  EXPECT_EQ(Find("Enemy Bat")->GetComponent<TY_Bomb>(), nullptr);
  // Both tests match: both behaviours.
  EXPECT_NE(Find("Bomb Enemy")->GetComponent<TY_Bomb>(), nullptr);
  EXPECT_NE(Find("Bomb Enemy")->GetComponent<TY_Enemy>(), nullptr);
  // "Ps" sets the layer of a renderer of any kind.
  EXPECT_EQ(Find("Ps Sparks")->GetComponent<engine::ParticleSystem>()->sortingLayerName, "Foreground");
  // Assembly gives a sleeping node its behaviour without waking it.
  EXPECT_NE(Find("Sleeping Bomb")->GetComponent<TY_Bomb>(), nullptr);
  EXPECT_FALSE(Find("Sleeping Bomb")->activeSelf());
}

TEST_F(LevelAssemblyTest, OnlyDirectChildrenNamedWithLowerCaseBottleBecomeBottles) {
  // The word may stand anywhere in the name, so "green bottle" counts, but a capital B does not.
  // "bottle_deep" has a fitting name and is still left out, because it lies under Shelf and not
  // directly in the container.
  const std::string bottles = Node("bottle_a") + ", " + Node("Bottle B") + ", " + Node("green bottle") + ", " +
                              Node("Shelf", true, true, Node("bottle_deep"));
  Play(LevelWith(Node("BottleObjs", false, true, bottles)));
  EXPECT_NE(Find("BottleObjs")->GetComponent<TY_BottleObjs>(), nullptr);
  EXPECT_NE(Find("BottleObjs/bottle_a")->GetComponent<TY_Bottle>(), nullptr);
  EXPECT_NE(Find("BottleObjs/green bottle")->GetComponent<TY_Bottle>(), nullptr);
  EXPECT_EQ(Find("BottleObjs/Bottle B")->GetComponent<TY_Bottle>(), nullptr);
  EXPECT_EQ(Find("BottleObjs/Shelf")->GetComponent<TY_Bottle>(), nullptr);
  EXPECT_EQ(Find("BottleObjs/Shelf/bottle_deep")->GetComponent<TY_Bottle>(), nullptr);
}

TEST_F(LevelAssemblyTest, ALevelWithTwoSlingshotsKeepsTheLaterOne) {
  // A second slingshot: the session level's own, renamed and moved.
  std::string level = testsupport::LevelJson(1, 2);
  // The key stops before the object's closing brace, so replacing it later changes the name and
  // leaves the children as they are.
  const std::string key = "{\"name\": \"SlingShot\"";
  size_t from = level.find(key);
  size_t to = level.find(", {\"name\": \"Target 0\"");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // From the opening brace up to the comma before Target 0 lies exactly one complete object, the
  // slingshot with its bands.
  std::string second = level.substr(from, to - from);
  second.replace(0, key.size(), "{\"name\": \"Second SlingShot\"");
  // The copy goes in right behind the original, so it is the later of the two among the level's
  // children.
  level.insert(to, ", " + second);
  TY_Level* live = Play(level);
  auto* first = Find("SlingShot")->GetComponent<TY_SlingShot>();
  auto* later = Find("Second SlingShot")->GetComponent<TY_SlingShot>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(later, nullptr);
  // Both nodes get the component; the level's own reference must end at the second.
  EXPECT_EQ(live->SlingShot.Get(), later);
}

TEST_F(LevelAssemblyTest, TheBackdropOfTheChosenWorldAloneIsShown) {
  Play(testsupport::LevelJson(1, 1), 1);  // world 2
  // The checks rely on the pool handing back the backdrop that the session opened.
  auto* forest = KQ::PoolMgr::GetPoolPre<TY_ForestWorld>();
  ASSERT_EQ(forest->Worlds.size(), 5u);
  std::vector<bool> shown;
  for (auto& w : forest->Worlds) shown.push_back(w->activeSelf());
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, false}));
  // Indices count from 0, so 4 is the last world. Opening it must also hide the one shown before.
  forest->OpenWorld(4);
  EXPECT_TRUE(forest->Worlds[4]->activeSelf());
  EXPECT_FALSE(forest->Worlds[1]->activeSelf());
  forest->OpenWorld(5);  // no such world: every backdrop hidden
  for (auto& w : forest->Worlds) EXPECT_FALSE(w->activeSelf());
}

}  // namespace
