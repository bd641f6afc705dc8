// The level checker: every designed level loads the way the game loads it and
// holds what the gameplay relies on; the committed level files are exactly
// what the generator makes of the designs; and the checker reports each kind
// of fault a level could have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/levelgen/Builder.h"
#include "tools/levelgen/JsonLayout.h"
#include "tools/levelgen/LevelCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Puts each entry on its own indented line, so a failed expectation prints the full problem list
// under its message; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

// A level built from a small design, changed by a test, and checked from a
// scratch content root that shares the real pictures, materials and clips.
class LevelCheckFaults : public testsupport::EngineFixture {
 protected:
  // The real root is saved before SetRoot replaces it, because the links are made from it and the
  // destructor puts it back.
  LevelCheckFaults() {
    _realRoot = engine::Resources::Root();
    // The link targets are made absolute, since a relative target would be resolved from the
    // scratch folder that holds the link. Prefabs is not linked but created, so the level files
    // written by Check stay out of the real content.
    for (const char* shared : {"Sprites", "Materials", "Animations"})
      fs::create_directory_symlink(fs::absolute(fs::path(_realRoot) / shared), fs::path(_dir.path()) / shared);
    fs::create_directories(fs::path(_dir.path()) / "Prefabs" / "Level1");
    engine::Resources::SetRoot(_dir.path());
  }
  // This body runs before _dir is destroyed, so the root points at the real content again while
  // the scratch folder still exists.
  ~LevelCheckFaults() override { engine::Resources::SetRoot(_realRoot); }

  // The design holds one of each thing the faults alter: a caged target (bottle 1), a protected
  // bottle (bottle 2), a key for the cage, and a pusher that starts off and waits for a switch.
  // The faults look nodes up by the names the builder gives them, such as "Ledge 1" or "Platform
  // 1", so reordering or adding items here can break those lookups.
  static Json Sample() {
    levels::WorldDesign w = levels::ParseWorld(
        "world 1 forest\n"
        "level 1 par=1 shelf: x\n"
        "  ledge a x=5 top=-1 w=3\n"
        "  cage c x=5.5 on=a w=1.4 h=1.6\n"
        "  target x=5.5 on=a\n"
        "  guard x=4 on=a\n"
        "  key x=0 y=2 cage=c\n"
        "  pusher p x=3 bottom=-3 h=1 move=2,0 time=1 loop=no off\n"
        "  switch x=-2 y=-1 move=p\n",
        "w.txt");
    return levels::BuildLevel(w, w.levels[0]).json;
  }

  // Writes the level over the previous one at the same path, then runs the real checker on it. The
  // name stays level_1 for each call, which is what the "named root" fault relies on.
  levels::LevelReport Check(const Json& level) {
    // Templates are cached by path: each check reads the file afresh.
    engine::Resources::ClearCache();
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before CheckLevel reads it.
    std::ofstream(fs::path(_dir.path()) / "Prefabs" / "Level1" / "level_1.json") << levels::LayoutJson(level);
    return levels::CheckLevel("Prefabs/Level1/level_1");
  }

  // Searches depth first, testing the node itself before its children, and returns the first match
  // or null. The pointer leads into the tree, so it must not be used after its array of children
  // grows or shrinks.
  static Json* Find(Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
      for (Json& c : node["children"])
        if (Json* f = Find(c, name)) return f;
    return nullptr;
  }
  // A match among the direct children is erased and ends the search at that level. Without one,
  // each child is searched in turn, so equal names in separate branches can all go. The node
  // passed in is never removed itself.
  static void Remove(Json& node, const std::string& name) {
    if (!node.contains("children")) return;
    Json& kids = node["children"];
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i]["name"] == name) {
        // Erasing shifts the later elements, which is harmless here because the loop is left at
        // once.
        kids.erase(i);
        return;
      }
    for (Json& c : kids) Remove(c, name);
  }
  // Rebuilds the list without any component of the given type, keeping the others in order. Each
  // component must have a "type", as [] on a const Json does not add an absent key.
  static void DropComponent(Json& node, const std::string& type) {
    Json kept = Json::array();
    for (const Json& c : node["components"])
      if (c["type"] != type) kept.push_back(c);
    node["components"] = kept;
  }

 private:
  testsupport::TempDir _dir;
  std::string _realRoot;
};

// The baseline for the fault cases: a problem already present in the untouched sample could
// satisfy a fault's expected text without the fault being noticed.
TEST_F(LevelCheckFaults, ASoundLevelHasNoProblems) {
  levels::LevelReport r = Check(Sample());
  EXPECT_TRUE(r.ok()) << Joined(r.problems);
  EXPECT_EQ(r.targets, 1);
  EXPECT_EQ(r.protectedBottles, 1);
  EXPECT_TRUE(r.timed);  // the switch starts a machine
}

// One way to spoil the sample. The problem is a fragment to look for inside a reported message,
// and the name appears only when the case fails.
struct Fault {
  const char* name;
  std::function<void(Json&)> change;
  const char* problem;
};

TEST_F(LevelCheckFaults, EachFaultIsReported) {
  // The explicit Json& return type matters: with a deduced type the lambda would return a copy,
  // and the edits would never reach the level. A name that is not found throws, which fails the
  // test with that name rather than dereferencing null.
  auto find = [](Json& j, const char* n) -> Json& {
    Json* f = Find(j, n);
    if (!f) throw std::runtime_error(std::string("no node ") + n);
    return *f;
  };
  const std::vector<Fault> faults{
      {"a missing band anchor", [](Json& j) { Remove(j, "LeftOrigin2"); },
       "no band anchor Base/Sling Shoot_Left/LeftOrigin2"},
      {"a missing line", [](Json& j) { Remove(j, "SlingBeltRenderer"); }, "no direct child \"SlingBeltRenderer\""},
      {"a line without its drawer", [&](Json& j) { find(j, "Slingshoot Line Renderer 1")["components"] = Json::array(); },
       "Slingshoot Line Renderer 1: needs a LineRenderer"},
      {"a second slingshot", [&](Json& j) { j["children"].push_back(find(j, "SlingShot")); },
       "2 nodes named with \"SlingShot\""},
      {"no slingshot", [](Json& j) { Remove(j, "SlingShot"); }, "0 nodes named with \"SlingShot\""},
      {"a bottle outside the container",
       [&](Json& j) {
         // The bottle is copied first, because a reference to it would dangle once Remove erases
         // the node.
         Json bottle = find(j, "bottle 1");
         Remove(j, "bottle 1");
         j["children"].push_back(bottle);
       },
       "a tagged bottle must be a child named with \"bottle\""},
      {"no target", [&](Json& j) { find(j, "bottle 1")["tag"] = "bottle"; }, "no target bottle"},
      {"an untagged bottle", [&](Json& j) { find(j, "bottle 2").erase("tag"); }, "neither a target"},
      {"a bottle without its break", [&](Json& j) { DropComponent(find(j, "bottle 1"), "Fracture2D"); },
       "without a Fracture2D outline"},
      {"a bottle that does not fall", [&](Json& j) { DropComponent(find(j, "bottle 1"), "Rigidbody2D"); },
       "a bottle needs a dynamic Rigidbody2D"},
      {"a missing picture", [&](Json& j) { find(j, "Ledge 1")["components"][0]["sprite"] = "Sprites/no_such_picture"; },
       "does not load"},
      {"an unknown component", [&](Json& j) { find(j, "Ledge 1")["components"].push_back({{"type", "TY_Nothing"}}); },
       "does not load"},
      {"a bomb without its name", [&](Json& j) { find(j, "Ledge 1")["components"][0]["sprite"] = "Sprites/bomb"; },
       "lacks \"Bomb\""},
      {"a cage without its clip", [&](Json& j) { DropComponent(find(j, "Cage 1"), "Animator"); }, "\"cageOpen\" clip"},
      {"a running machine",
       [&](Json& j) {
         // The sample's pusher is built off and waits for its switch; enabling its TY_Move makes
         // it run from the start.
         for (Json& c : find(j, "Platform 1")["components"])
           if (c["type"] == "TY_Move") c["enabled"] = true;
       },
       "must be disabled until then"},
      {"a blinking node without a collider", [&](Json& j) {
         // The fault lies in the parent: Lamp has an empty component list, so the Nodes child has
         // no collider above it.
         Json blink = {{"name", "Nodes"}, {"components", Json::array()}};
         j["children"].push_back({{"name", "Lamp"}, {"components", Json::array()}, {"children", Json::array({blink})}});
       },
       "blinking node whose parent has no collider"},
      {"no ground", [&](Json& j) { find(j, "Ground").erase("tag"); }, "no ground"},
      {"a named root", [](Json& j) { j["name"] = "level_2"; }, "expected 'level_1'"},
      {"out of range", [&](Json& j) { find(j, "Key 1")["transform"]["position"][0] = 14; }, "outside the level's range"},
      // What the game cannot take (a Box2D assertion, a frame that takes seconds) fails the load in both.
      {"a circle Box2D cannot weigh",
       [&](Json& j) { find(j, "Ledge 1")["components"].push_back({{"type", "CircleCollider2D"}, {"radius", 1e20}}); },
       "radius: the number 1e+20 is outside"},
      {"an outline of 1,600 points",
       [&](Json& j) {
         // The coordinates stay small and repeat every 35 points, so the count is what breaks the
         // limit: 1600 against 256.
         Json points = Json::array();
         for (int i = 0; i < 1600; ++i) points.push_back({i % 7, i % 5});
         find(j, "Ledge 1")["components"].push_back({{"type", "PolygonCollider2D"}, {"points", points}});
       },
       "points: 1600 entries, more than this field takes (256)"},
      {"a machine of a billionth of a second",
       [&](Json& j) {
         for (Json& c : find(j, "Platform 1")["components"])
           if (c["type"] == "TY_Move") c["Time"] = 1e-9;
       },
       "Time: the number 1e-09 is outside"},
      {"a break into millions",
       [&](Json& j) {
         // The largest 32-bit signed integer still fits an int, so it takes the field's range
         // check to refuse it.
         for (Json& c : find(j, "bottle 1")["components"])
           if (c["type"] == "Fracture2D") c["extraPoints"] = 2147483647;
       },
       "extraPoints: the number 2147483647 is outside"},
  };
  for (const Fault& f : faults) {
    // Each fault starts from a fresh sample, so no change carries over into the next case.
    Json level = Sample();
    f.change(level);
    levels::LevelReport r = Check(level);
    bool found = false;
    // One change may raise several problems, so it is enough that any of them contains the
    // expected text.
    for (const auto& p : r.problems)
      if (p.find(f.problem) != std::string::npos) found = true;
    EXPECT_TRUE(found) << f.name << ": expected \"" << f.problem << "\" among:" << Joined(r.problems);
  }
}

}  // namespace
