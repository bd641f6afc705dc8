// A small game for session tests: the game scene, minimal pages, the world
// backdrop, the ball, and simple levels (a slingshot and two target bottles
// with no gameplay of their own: tests make the bottles fall by hand).
#pragma once

#include <string>

#include "tests/support/ContentDir.h"

namespace testsupport {

// Builds a prefab whose root and main component share the name cls. Nothing is escaped, so names
// must not contain quotes. The text in fields is pasted straight after the Layout number and
// therefore has to begin with a comma; children is a comma-separated list of ready-made objects,
// and the member is left out when it is empty.
inline std::string PageJson(const std::string& cls, int layout, const std::string& children = "",
                            const std::string& fields = "") {
  return "{\"name\": \"" + cls + "\", \"components\": [{\"type\": \"RectTransform\"}, {\"type\": \"" + cls +
         "\", \"Layout\": " + std::to_string(layout) + fields + "}]" +
         (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

// The name is what a page field points at: TY_LevelText's Level holds {"ref": "Caption"}, so its
// child must be called Caption.
inline std::string TextChild(const std::string& name) {
  return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"RectTransform\"}, {\"type\": \"Text\"}]}";
}

// The number n goes into the root's name alone. At least one pig is needed, because the separator
// before the bottles is written regardless and would otherwise be left dangling. LevelWith in the
// level assembly tests inserts nodes two characters before the end, so the text has to finish with
// the root's closing "]}".
inline std::string LevelJson(int n, int pigs) {
  std::string lines;
  // Each renderer starts with its own comma because the list follows Base among the slingshot's
  // children.
  for (const char* name : {"Trajectory Line Renderer", "Slingshoot Line Renderer 1", "Slingshoot Line Renderer 2",
                           "SlingBeltRenderer"})
    lines += std::string(", {\"name\": \"") + name +
             "\", \"components\": [{\"type\": \"LineRenderer\", \"positions\": [[0, 0], [0, 0]]}]}";
  std::string bottles;
  // The first bottle gets no leading comma. With pigs = 2 the targets stand at (2, -3) and (3,
  // -3).
  for (int i = 0; i < pigs; ++i)
    bottles += std::string(i ? ", " : "") + "{\"name\": \"Target " + std::to_string(i) +
               "\", \"tag\": \"pig\", \"transform\": {\"position\": [" + std::to_string(2 + i) + ", -3]}}";
  // The box is 1 high and centred at -4.5, so its top is at -4, one unit below the bottles'
  // positions. The trailing comma leads on to the slingshot.
  const std::string ground =
      "{\"name\": \"Ground\", \"tag\": \"ground\", \"transform\": {\"position\": [0, -4.5]},"
      " \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [60, 1]}]}, ";
  // The order is ground, slingshot, bottles. The two-slingshot test cuts the slingshot out by
  // searching for the start of Target 0, so nothing may come between them.
  return "{\"name\": \"level_" + std::to_string(n) + "\", \"children\": [" + ground +
         "{\"name\": \"SlingShot\", \"transform\": {\"position\": [-7, -3]}, \"children\": ["
         // The frame leans about its foot, 1.3 below the band anchors.
         "{\"name\": \"Base\", \"children\": ["
         "{\"name\": \"Sling Shoot_Left\", \"transform\": {\"position\": [0, 1.3]},"
         " \"children\": [{\"name\": \"LeftOrigin2\", \"transform\": {\"position\": [-0.3, 0]}}]},"
         "{\"name\": \"Sling Shoot_Right\", \"transform\": {\"position\": [0, 1.3]},"
         " \"children\": [{\"name\": \"RightOrigin2\", \"transform\": {\"position\": [0.3, 0]}}]}]}" +
         lines + "]}, " + bottles + "]}";
}

// Writes the whole small game into content.
inline void WriteSessionContent(const ContentDir& content, int worldOneLevels = 80) {
  // Layout0 to Layout3 sit under ViewMgr; the pages written below use layout numbers 0, 1 and 2.
  content.Write("Scenes/Game.json", R"({"name": "Game", "objects": [
    {"name": "Physics", "components": [{"type": "Physics2DSettings", "gravity": [0, -20]}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 6}, {"type": "TY_Camera"}]},
    {"name": "Game_Mgr", "components": [{"type": "Game_Mgr"}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"},
                                      {"type": "KQ.UIObjectMask"}],
     "children": [{"name": "ViewMgr", "components": [{"type": "RectTransform"}, {"type": "KQ.ViewMgr"}],
       "children": [{"name": "Layout0", "components": [{"type": "RectTransform"}]},
                    {"name": "Layout1", "components": [{"type": "RectTransform"}]},
                    {"name": "Layout2", "components": [{"type": "RectTransform"}]},
                    {"name": "Layout3", "components": [{"type": "RectTransform"}]}]}]}]})");
  content.Write("Prefabs/Pages/TY_StartPanel.json", PageJson("TY_StartPanel", 0));
  content.Write("Prefabs/Pages/TY_SelectWorldPanel.json", PageJson("TY_SelectWorldPanel", 0));
  content.Write("Prefabs/Pages/TY_StorePanel.json", PageJson("TY_StorePanel", 0));
  content.Write("Prefabs/Pages/TY_LevelText.json",
                PageJson("TY_LevelText", 1, TextChild("Caption"), ", \"Level\": {\"ref\": \"Caption\"}"));
  content.Write("Prefabs/Pages/TY_PauseReplay.json", PageJson("TY_PauseReplay", 1));
  content.Write("Prefabs/Pages/TY_BallsDisplay.json",
                PageJson("TY_BallsDisplay", 1, TextChild("Count"), ", \"_ballsCount\": {\"ref\": \"Count\"}"));
  content.Write("Prefabs/Pages/TY_WinPanel.json",
                PageJson("TY_WinPanel", 2, TextChild("Coins"), ", \"CoinText\": {\"ref\": \"Coins\"}"));
  content.Write("Prefabs/Pages/TY_FailPanel.json", PageJson("TY_FailPanel", 2));
  // Each ref has to match the name of a child, and the order of the list sets the index: W1 is
  // Worlds[0] and W5 is Worlds[4].
  content.Write("Prefabs/TY_ForestWorld.json", R"({"name": "Worlds", "components": [{"type": "TY_ForestWorld",
      "Worlds": [{"ref": "W1"}, {"ref": "W2"}, {"ref": "W3"}, {"ref": "W4"}, {"ref": "W5"}]}],
      "children": [{"name": "W1"}, {"name": "W2"}, {"name": "W3"}, {"name": "W4"}, {"name": "W5"}]})");
  // Tag, radius and bullet flag are the same as those of the ball built by PropsFixture::Ball.
  content.Write("Prefabs/TY_Ball.json", R"({"name": "Ball", "tag": "Bird", "components": [
      {"type": "TY_Ball", "IsSole": false},
      {"type": "Rigidbody2D", "bullet": true},
      {"type": "CircleCollider2D", "radius": 0.25}]})");
  // The default of 80 equals the length of world one's star row in Game_Info. Tests that need a
  // single level pass 1 to write fewer files.
  for (int n = 1; n <= worldOneLevels; ++n) content.Write("Prefabs/Level1/level_" + std::to_string(n) + ".json", LevelJson(n, 2));
  // The later worlds get one level each, with one bottle, just enough to start them.
  for (int w = 2; w <= 5; ++w) content.Write("Prefabs/Level" + std::to_string(w) + "/level_1.json", LevelJson(1, 1));
}

}  // namespace testsupport
