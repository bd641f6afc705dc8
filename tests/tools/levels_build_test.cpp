// The level builder: designs become templates in the shared frame, pieces
// stand exactly on what they are put on, the contract's node names, tags and
// child paths are there, and designs that would break a level are refused
// with the design line named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/session/Game_Info.h"
#include "tests/support/EngineFixture.h"
#include "tools/levelgen/Builder.h"

namespace {

using engine::Json;
using levels::BuildLevel;
using levels::DesignError;

levels::WorldDesign World(const std::string& body, int world = 1, const std::string& theme = "forest") {
  return levels::ParseWorld("world " + std::to_string(world) + " " + theme + "\n" + body, "w.txt");
}

// Builds only the first level of the body, under the defaults of World: world 1, theme "forest". A
// design error in parsing or in building reaches the caller as an exception.
levels::BuiltLevel BuildOne(const std::string& body) {
  levels::WorldDesign w = World(body);
  return BuildLevel(w, w.levels.at(0));
}

// A child by path of names, and the world position of a node reached by that path.
const Json* Child(const Json& node, const std::string& path) {
  const Json* at = &node;
  size_t start = 0;
  // The loop ends at the last name of the path or at the first name that is not found. The "<="
  // lets the part after a trailing slash be looked up too, as an empty name.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // The scan over the children does not stop at a match, so among siblings of the same name the
    // last one is taken.
    const Json* next = nullptr;
    if (at->contains("children"))
      for (const Json& c : (*at)["children"])
        if (c["name"] == name) next = &c;
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Points into the tree that was passed in, so it is valid only while the built level lives and
  // stays unchanged.
  return at;
}

struct P {
  double x, y;
};

// Positions only: the paths tested here have no rotation or scale on the way.
P WorldPos(const Json& root, const std::string& path) {
  // The sum starts at zero and takes in the nodes named in the path, not the root's own position.
  P p{0, 0};
  const Json* at = &root;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // Goes down one name at a time, because every node on the way adds its local position. A
    // missing node throws with the full path, so the test fails with a readable reason.
    at = Child(*at, path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (!at) throw std::runtime_error("no node " + path);
    const Json& pos = (*at)["transform"]["position"];
    p.x += pos[0].get<double>(), p.y += pos[1].get<double>();
    if (slash == std::string::npos) return p;
    start = slash + 1;
  }
}

// Finds the first component of the given type, or null if the node has none. The node must have a
// "components" list; tests check the result before using it wherever a missing component is a
// likely failure.
const Json* Component(const Json& node, const std::string& type) {
  for (const Json& c : node["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(LevelBuild, TheSlingshotHasTheContractsChildPathsAndItsPouchSitsInTheFrame) {
  levels::BuiltLevel b = BuildOne("level 1 par=1 shelf: x\n  ledge a x=3 top=-2 w=2\n  target x=3 on=a\n");
  EXPECT_EQ(b.resourcePath, "Prefabs/Level1/level_1");
  EXPECT_EQ(b.json["name"], "level_1");
  // The root node only holds the level together; what acts in the level sits on its children.
  EXPECT_TRUE(b.json["components"].empty());
  for (const char* path : {"SlingShot/Base/Sling Shoot_Left/LeftOrigin2", "SlingShot/Base/Sling Shoot_Right/RightOrigin2"})
    ASSERT_NE(Child(b.json, path), nullptr) << path;
  for (const char* line : {"Trajectory Line Renderer", "Slingshoot Line Renderer 1", "Slingshoot Line Renderer 2",
                           "SlingBeltRenderer"}) {
    const Json* n = Child(b.json, std::string("SlingShot/") + line);
    ASSERT_NE(n, nullptr) << line;
    EXPECT_NE(Component(*n, "LineRenderer"), nullptr) << line;
  }
  // The pouch rests midway between the two fork tips, so the middle of the two origins must be the
  // sling's x, and its height is measured from the top of the ground.
  P l = WorldPos(b.json, "SlingShot/Base/Sling Shoot_Left/LeftOrigin2");
  P r = WorldPos(b.json, "SlingShot/Base/Sling Shoot_Right/RightOrigin2");
  EXPECT_NEAR((l.x + r.x) / 2, levels::frame::kSlingX, 1e-6);
  EXPECT_NEAR((l.y + r.y) / 2, levels::frame::kGroundTop + levels::frame::kPouchHeight, 1e-6);
  const Json* ground = Child(b.json, "Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ((*ground)["tag"], "ground");
  const Json* box = Component(*ground, "BoxCollider2D");
  ASSERT_NE(box, nullptr);
  // The top of the ground is the node's centre plus half the collider's height. This reading
  // counts on a collider without an offset on a node without scale.
  EXPECT_NEAR((*ground)["transform"]["position"][1].get<double>() + (*box)["size"][1].get<double>() / 2,
              levels::frame::kGroundTop, 1e-9);
}

TEST(LevelBuild, PiecesStandExactlyOnTheirSupports) {
  // One level covers the ways a piece can be supported: by a ledge, by the piece below it in a
  // stack, and by two stacks at once for the plank. Pieces are numbered by kind in the order of
  // the design.
  levels::BuiltLevel b = BuildOne(
      "level 1 par=1 tower: x\n"
      "  ledge a x=3 top=-2 w=2\n"
      "  target x=3.4 on=a\n"
      "  stack s x=6 on=ground : crate crate guard\n"
      "  stack l x=-1 on=ground : crate\n"
      "  stack r x=1 on=ground : crate\n"
      "  plank p x=0 on=l+r w=2.5\n"
      "  target x=0.8 on=p\n");
  const Json& bottles = *Child(b.json, "BottleObjs");
  ASSERT_EQ(bottles["children"].size(), 3u);
  // Bottles hang 0.53 below their centre; crates are 0.5 tall; planks 0.2.
  EXPECT_NEAR(WorldPos(b.json, "BottleObjs/bottle 1").y, -2 + 0.53, 1e-6);
  // The bottle keeps the x of its own line, 3.4, and does not snap to the ledge's centre at 3.
  EXPECT_NEAR(WorldPos(b.json, "BottleObjs/bottle 1").x, 3.4, 1e-6);
  // The guard stands on two crates: ground at -4, crate tops at -3.5 and -3, so its centre is at
  // -2.47.
  EXPECT_NEAR(WorldPos(b.json, "BottleObjs/bottle 2").y, -4 + 0.5 + 0.5 + 0.53, 1e-6);
  // The second crate of stack s starts at -3.5, and half its height puts the centre at -3.25.
  EXPECT_NEAR(WorldPos(b.json, "Blocks/WoodBlock 2").y, -4 + 0.75, 1e-6);
  // Stacks l and r both end at -3.5, so the plank lies level, with its centre at -3.4 and its top
  // at -3.3.
  EXPECT_NEAR(WorldPos(b.json, "Blocks/WoodBlock Plank 1").y, -3.5 + 0.1, 1e-6);
  EXPECT_NEAR(WorldPos(b.json, "BottleObjs/bottle 3").y, -3.3 + 0.53, 1e-6);
  // The tag tells the two kinds apart: a target is tagged "pig", a guard "bottle", though both
  // have "bottle" in their node name.
  EXPECT_EQ(bottles["children"][0]["tag"], "pig");
  EXPECT_EQ(bottles["children"][1]["tag"], "bottle");
  for (const Json& bottle : bottles["children"]) {
    EXPECT_NE(bottle["name"].get<std::string>().find("bottle"), std::string::npos);
    const Json* body = Component(bottle, "Rigidbody2D");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ((*body)["bodyType"], "Dynamic");
    EXPECT_NE(Component(bottle, "PolygonCollider2D"), nullptr);
    EXPECT_NE(Component(bottle, "Fracture2D"), nullptr);
  }
}

TEST(LevelBuild, ASlingshotOnAPlatformRidesItsTY_Move) {
  levels::BuiltLevel b = BuildOne(
      "level 1 par=1 moving: x\n"
      "  platform base x=-7 top=-3 w=1.6 move=0,1.5 time=3\n"
      "  slingshot on=base\n"
      "  ledge a x=4 top=-1 w=2\n"
      "  target x=4 on=a\n");
  const Json* platform = Child(b.json, "Platform 1");
  ASSERT_NE(platform, nullptr);
  const Json* mover = Component(*platform, "TY_Move");
  ASSERT_NE(mover, nullptr);
  // The design gives a move in two dimensions, and the builder adds a z of 0.
  EXPECT_EQ((*mover)["ValuePos"], Json::array({0, 1.5, 0}));
  EXPECT_EQ((*Component(*platform, "Rigidbody2D"))["bodyType"], "Kinematic");
  // The slingshot has to be a child of the platform to be carried along, and there must be no
  // second one left at the root.
  ASSERT_NE(Child(*platform, "SlingShot"), nullptr);
  EXPECT_EQ(Child(b.json, "SlingShot"), nullptr);
  P l = WorldPos(b.json, "Platform 1/SlingShot/Base/Sling Shoot_Left/LeftOrigin2");
  // The platform's top at -3 takes the place of the ground's top in the pouch height.
  EXPECT_NEAR(l.y, -3 + levels::frame::kPouchHeight, 1e-6);
}

TEST(LevelBuild, PropsReferToTheirPartsByPath) {
  // Covers each way one prop names another. References are written as paths from the level's root,
  // even when the target is a child of the node that holds the reference.
  levels::BuiltLevel b = BuildOne(
      "level 1 par=2 machine: x\n"
      "  ledge a x=6 top=-1 w=3\n"
      "  cage c x=6 on=a w=1.4 h=1.6\n"
      "  target x=6 on=a\n"
      "  key x=0 y=2 cage=c\n"
      "  pusher p x=3 bottom=-2 h=1 move=2,0 time=1 loop=no off\n"
      "  switch x=-2 y=-1 move=p\n"
      "  laser from=-3,3 to=2,3\n"
      "  timer x=8 y=3.5 seconds=20\n");
  const Json* key = Child(b.json, "Key 1");
  ASSERT_NE(key, nullptr);
  // The key needs the cage as a whole node, so the reference has no "component" entry; the switch
  // below also names the component it drives.
  EXPECT_EQ((*Component(*key, "TY_Key"))["MettleWorldCage"], (Json{{"ref", "Cage 1"}}));
  const Json* cage = Child(b.json, "Cage 1");
  ASSERT_NE(cage, nullptr);
  EXPECT_EQ((*Component(*cage, "Animator"))["clips"], Json::array({"Animations/cageOpen"}));
  const Json* sw = Child(b.json, "Switch 1");
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ((*Component(*sw, "TY_Switch"))["Move"], (Json{{"ref", "Platform 1"}, {"component", "TY_Move"}}));
  // The pusher is built as "Platform 1", and its flag "off" becomes a disabled TY_Move. A switch
  // may only refer to a machine that is off at the start, as one of the refused designs below
  // shows.
  EXPECT_EQ((*Component(*Child(b.json, "Platform 1"), "TY_Move"))["enabled"], false);
  const Json* laser = Child(b.json, "Laser 1");
  ASSERT_NE(laser, nullptr);
  const Json& arc = *Component(*laser, "TY_LaserTestArc");
  // The path begins with "Laser 1" although the arc component itself sits on that node.
  EXPECT_EQ(arc["Pos1"], (Json{{"ref", "Laser 1/Pos1"}}));
  EXPECT_EQ(arc["Line2"], (Json{{"ref", "Laser 1/Beam"}, {"component", "LineRenderer"}}));
  const Json* beam = Child(*laser, "Beam");
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ((*beam)["tag"], "laser");
  // The beam is a trigger: it reports a touch but does not push bodies away.
  EXPECT_EQ((*Component(*beam, "BoxCollider2D"))["isTrigger"], true);
  const Json* timer = Child(b.json, "Timer Bomb 1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ((*Component(*timer, "TY_TimerBomb"))["Timer"], 20);
  EXPECT_EQ((*Component(*timer, "TY_TimerBomb"))["TimeText"], (Json{{"ref", "Timer Bomb 1/Time"}, {"component", "TextMesh"}}));
}

TEST(LevelBuild, TheSameDesignGivesTheSameText) {
  // The position 3.333333 has more decimals than the text may keep, so the rounding can be seen in
  // the output.
  const std::string body = "level 1 par=1 shelf: x\n  ledge a x=3.333333 top=-2.1 w=2\n  target x=3.1 on=a\n";
  std::string once = levels::TemplateText(BuildOne(body));
  // The design is parsed and built a second time from nothing, so the text must not depend on
  // anything the first build left behind.
  EXPECT_EQ(once, levels::TemplateText(BuildOne(body)));
  // Numbers keep four decimals.
  EXPECT_NE(once.find("3.3333"), std::string::npos);
  // A fifth decimal anywhere would show up as one more 3.
  EXPECT_EQ(once.find("3.33333"), std::string::npos);
}

struct BadLevel {
  const char* name;
  const char* body;
  const char* message;
};

class LevelBuildErrors : public ::testing::TestWithParam<BadLevel> {};

TEST_P(LevelBuildErrors, AreRefusedWithTheLineNamed) {
  const BadLevel& c = GetParam();
  try {
    // Reaching the line after this one means the design was accepted, which is the failure. An
    // exception of another type is not caught here and fails the test as well.
    BuildOne(std::string("level 1 par=1 shelf: x\n") + c.body);
    FAIL() << "no error for " << c.name;
  } catch (const DesignError& e) {
    // Only a part of the message is compared, so a case can leave out the line number or the
    // details.
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// Many bodies hold just the faulty line and no target, so item errors must be raised before the
// check for a missing target. Some numbers: the overlapping ledges span 0 to 2 and 0.5 to 2.5 with
// tops only 0.2 apart; the ledge at x=1 with w=1 ends at 1.5, so x=3 is beside it; four rows of
// ten pieces plus the ball make 41 bodies.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelBuildErrors,
    ::testing::Values(
        BadLevel{"unknown item", "  tree x=1\n", "w.txt:3: unknown item 'tree'"},
        BadLevel{"unknown setting", "  ledge x=1 top=0 w=1 colour=red\n", "w.txt:3: 'ledge' has no setting 'colour'"},
        BadLevel{"unknown flag", "  ledge a x=1 top=0 w=1 wobbly\n", "w.txt:3: 'ledge' has no flag 'wobbly'"},
        BadLevel{"not a number", "  ledge x=one top=0 w=1\n", "w.txt:3: x=one is not a number"},
        BadLevel{"missing setting", "  ledge x=1 top=0\n", "w.txt:3: 'ledge' needs w=NUMBER"},
        BadLevel{"no support", "  target x=1\n", "w.txt:3: 'target' needs on=ground"},
        BadLevel{"unknown support", "  target x=1 on=shelf\n", "w.txt:3: on=shelf: nothing with the id 'shelf'"},
        BadLevel{"not over the support", "  ledge a x=1 top=0 w=1\n  target x=3 on=a\n", "w.txt:4: x=3 is not over 'a'"},
        BadLevel{"bottle on the ground", "  target x=1 on=ground\n", "w.txt:3: a bottle must not stand on the ground"},
        BadLevel{"overlap", "  ledge a x=1 top=0 w=2\n  ledge b x=1.5 top=0.2 w=2\n  target x=1 on=a\n",
                 "w.txt:4: Ledge 2 overlaps Ledge 1"},
        BadLevel{"out of range", "  ledge a x=10 top=0 w=2\n  target x=10 on=a\n", "outside the level's range"},
        BadLevel{"above the view", "  ledge a x=3 top=5.5 w=2\n  target x=3 on=a\n", "above the view"},
        BadLevel{"too close to the pouch", "  ledge a x=-6.6 top=-2.5 w=1\n  target x=-6.6 on=a\n",
                 "too close to the slingshot's pouch"},
        BadLevel{"no target", "  ledge a x=3 top=0 w=1\n  guard x=3 on=a\n", "level 1: the level has no target bottle"},
        BadLevel{"id used twice", "  ledge a x=1 top=0 w=1\n  ledge a x=4 top=0 w=1\n", "w.txt:4: id 'a' is used twice"},
        BadLevel{"switch on a running machine", "  platform p x=3 top=0 w=1 move=1,0\n  switch x=0 y=0 move=p\n",
                 "must be 'off' until then"},
        BadLevel{"key without a cage", "  ledge a x=3 top=0 w=1\n  key x=0 y=0 cage=a\n", "cage=a"},
        BadLevel{"two slingshots", "  slingshot x=-7\n  slingshot x=-8\n", "w.txt:4: a second slingshot"},
        BadLevel{"timer under the bar", "  ledge a x=3 top=0 w=1\n  target x=3 on=a\n  timer x=4 y=4.5 seconds=9\n",
                 "w.txt:5: y=4.5: the bomb would reach under the in-level bar"},
        BadLevel{"too many bodies",
                 "  row r x=3 on=ground : crate crate crate crate crate crate crate crate crate crate\n"
                 "  row s x=3 on=r : crate crate crate crate crate crate crate crate crate crate\n"
                 "  row t x=3 on=s : crate crate crate crate crate crate crate crate crate crate\n"
                 "  row u x=3 on=t : crate crate crate crate crate crate crate crate crate target\n",
                 "41 bodies with the ball (at most 40)"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "not a number"
      // becomes not_a_number. The names must still differ after the replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(LevelBuild, AWorldMustMatchTheGamesParsAndLevelCount) {
  // The table counts from 0, so world 3, level 1 is pars[2][0]. If the game's table changes, the
  // test stops at the check below and does not blame the builder.
  auto pars = Game_Info::DefaultTargetBottles();
  // World 3's first level has par 1 in the game's table.
  ASSERT_EQ(pars[2][0], 1);
  levels::WorldDesign wrongPar = World("level 1 par=2 shelf: x\n  ledge a x=3 top=0 w=1\n  target x=3 on=a\n", 3, "snow");
  try {
    // The flag true lets a world have fewer levels than the game, so the par is the only thing
    // wrong with this design. Pars are checked for drafts too.
    levels::BuildWorld(wrongPar, true);
    FAIL() << "a wrong par was accepted";
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find("designed for par 2; the game's par is 1"), std::string::npos) << e.what();
  }
  levels::WorldDesign one = World("level 1 par=1 shelf: x\n  ledge a x=3 top=0 w=1\n  target x=3 on=a\n", 3, "snow");
  EXPECT_EQ(levels::BuildWorld(one, true).size(), 1u);  // a draft may be short
  try {
    // The same design that passed as a draft is refused as a finished world, so the level count is
    // what makes the difference.
    levels::BuildWorld(one, false);
    FAIL() << "a world with one level was accepted";
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find("world 3 has 1 levels; the game has 20"), std::string::npos) << e.what();
  }
}

// Props at a size a player reads at a glance, drawn as the game draws them
// (the level camera, 1280x720): the timer bomb's seconds at least 24 px tall
// with a rim, a key at least 48 px wide.
class LevelLook : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test measures pixels without a
    // working backend.
    ASSERT_TRUE(backend.ok());
    engine::RenderWorld::Current().SetBackend(&backend);
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 6;
    // The key test counts every pixel that is not black, so the background has to stay black.
    cam->backgroundColor = {0, 0, 0, 1};
  }
  // The render world holds a plain pointer to the backend, which is a member of this fixture. It
  // must be cleared before the fixture is destroyed.
  void TearDown() override { engine::RenderWorld::Current().SetBackend(nullptr); }
  // A part of a built level, alone at the view's centre.
  engine::GameObject* Part(const std::string& level, const std::string& path) {
    // Takes one node out of a built level's template and instantiates only that, so no other part
    // of the level can cover it or be measured with it. On a missing level or node it records a
    // failure and returns null, which the tests check before they go on.
    engine::GameObject* tpl = engine::Resources::LoadTemplate(level);
    EXPECT_NE(tpl, nullptr) << level;
    engine::Transform* t = tpl ? tpl->transform()->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    if (!t) return nullptr;
    engine::GameObject* go = engine::Instantiate(t->gameObject());
    // The copy would otherwise keep the place it has in the level, perhaps at the edge of the
    // picture.
    go->transform()->SetPosition({0, 0, 0});
    return go;
  }
  std::shared_ptr<engine::Raster> Frame() {
    // The picture is read after a frame has run, so a change to a component shows up in the next
    // call, not in a raster already taken.
    RunFrames(1);
    return backend.ReadPixels();
  }
  engine::OffscreenBackend backend;
};

TEST_F(LevelLook, TheTimerBombsSecondsStandAtLeast24PixelsTallWithARim) {
  engine::GameObject* bomb = Part("Prefabs/Level4/level_10", "Timer Bomb 1");
  ASSERT_NE(bomb, nullptr);
  auto* seconds = bomb->GetComponentInChildren<engine::TextMesh>();
  ASSERT_NE(seconds, nullptr);
  // The rim needs both a width and a fully opaque colour; either one alone would leave it
  // invisible or faint.
  EXPECT_GT(seconds->outlineWidth, 0);
  EXPECT_EQ(seconds->outlineColor.a, 1);
  auto red = Frame();
  // Two pictures that differ only in the digits' colour give their exact extent, without the bomb
  // behind them and without the rim, which keeps its own colour. This holds as long as nothing
  // else in the picture changes within that one frame.
  seconds->color = {0, 1, 0, 1};  // only the digits' own pixels change
  auto green = Frame();
  ASSERT_TRUE(red && green);
  // Both start outside the picture on the wrong side, so any differing row replaces them. If no
  // pixel differs, bottom stays below top in value and the check after the loop fails.
  int top = 720, bottom = -1;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (red->PixelAt(x, y) != green->PixelAt(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, top) << "no digits drawn";
  // Both end rows count, hence the + 1: rows 348 to 371 are 24 px.
  EXPECT_GE(bottom - top + 1, 24) << "the seconds stand " << bottom - top + 1 << " px tall";
}

TEST_F(LevelLook, AKeyIsAtLeast48PixelsWide) {
  ASSERT_NE(Part("Prefabs/Level3/level_2", "Key 1"), nullptr);
  auto px = Frame();
  ASSERT_TRUE(px);
  // With nothing drawn these values give a width of -1280, so an empty picture fails the check as
  // well.
  int left = 1280, right = -1;
  // Looks for the outermost columns with a drawn pixel. The mask drops the highest byte of the
  // pixel, so only the lower three decide whether it differs from the black background.
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if ((px->PixelAt(x, y) & 0xFFFFFF) != 0) left = std::min(left, x), right = std::max(right, x);
  // Columns 616 to 663, both counted, are exactly the 48 px required.
  EXPECT_GE(right - left + 1, 48);
}

}  // namespace
