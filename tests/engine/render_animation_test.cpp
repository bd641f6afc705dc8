// Keyframe clips: interpolation, held properties, events, ends and loops.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/ContentDir.h"
#include "tests/support/EngineFixture.h"

namespace {

// Plays keyframe clips written as JSON on a small scene and checks the poses, listener calls and
// parse errors that result. Clip() parses the text under a path built from the name. The fixture's
// root holds the animator and has a child Door; a curve with a path moves that child, one without
// moves the root itself. Tests add the clip and any listeners, call Play, step time with
// RunSeconds and then read the scene, so each check depends on the total time run so far.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& json, const std::string& name = "clip") {
  return engine::AnimationClip::FromJson(json, "Animations/" + name + ".json", name);
}

class AnimationTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    root = engine::GameObject::Create("Cage");
    door = engine::GameObject::Create("Door", root->transform());
    animator = root->AddComponent<engine::Animator>();
    // Nothing starts until a test calls Play; the default clip test turns this back on.
    animator->playOnEnable = false;
  }
  // Plain pointers that the fixture does not delete. GoogleTest builds a new fixture for each
  // test, so no pose or clip carries over.
  engine::GameObject *root = nullptr, *door = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimationTest, PositionIsInterpolatedAndActiveIsHeld) {
  animator->clips.push_back(Clip(R"({"length": 1, "curves": [
      {"path": "Door", "property": "position", "keys": [[0, 0, 0], [1, 0, 2]]},
      {"path": "Door", "property": "active", "keys": [[0, 1], [0.75, 0]]}]})", "cageOpen"));
  ASSERT_TRUE(animator->Play("cageOpen"));
  RunSeconds(0.5);
  // Halfway through the second, y is halfway from 0 to 2. The tolerance of 0.02 allows 0.01 s of
  // drift at 2 units per second.
  EXPECT_NEAR(door->transform()->localPosition.y, 1.0f, 0.02f);
  EXPECT_TRUE(door->activeSelf());
  // The clock is now at 0.8 s, past the key at 0.75 that switches Door off.
  RunSeconds(0.3);
  EXPECT_FALSE(door->activeSelf());
  RunSeconds(1);
  EXPECT_FLOAT_EQ(door->transform()->localPosition.y, 2.0f);  // holds the last pose
  EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimationTest, EventsAndTheEndAreReported) {
  animator->clips.push_back(Clip(R"({"length": 1, "curves": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}],
      "events": [{"time": 0, "name": "Start"}, {"time": 0.5, "name": "Half"}]})", "turn"));
  std::vector<std::string> seen;
  // Both listeners are added before Play, so the event at time 0 has someone to hear it.
  animator->AddEventListener([&](const std::string& e) { seen.push_back(e); });
  animator->AddEndListener([&](const std::string& c) { seen.push_back("end " + c); });
  animator->Play("turn");
  // Twice the clip's length, so the exact list below also shows that nothing is reported again
  // after the end.
  RunSeconds(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Half", "end turn"}));
  EXPECT_FLOAT_EQ(root->transform()->localRotation, 90);
}

TEST_F(AnimationTest, LoopsRepeatAndSpeedScalesTime) {
  animator->clips.push_back(Clip(R"({"length": 1, "loop": true, "curves": [{"property": "scale", "keys": [[0, 1], [1, 3]]}],
      "events": [{"time": 0.5, "name": "Tick"}]})", "pulse"));
  int ticks = 0;
  animator->AddEventListener([&](const std::string&) { ++ticks; });
  animator->speed = 2;
  animator->Play("pulse");
  RunSeconds(2.1);  // 4.2 laps
  // Tick falls at 0.5, 1.5, 2.5 and 3.5 laps; the fifth would need 4.5.
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(animator->IsPlaying("pulse"));
  // 0.2 into the fifth lap: 1 + 0.2 * (3 - 1) = 1.4.
  EXPECT_NEAR(root->transform()->localScale.x, 1.4f, 0.1f);
}

TEST_F(AnimationTest, SpriteKeysSwapThePictureAtTheirTimes) {
  testsupport::ContentDir content("animation");
  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#f00"/></svg>)";
  content.Write("Sprites/key_closed.svg", svg);
  // Both files hold the same picture, so the checks below compare which sprite object is set, not
  // how it looks.
  content.Write("Sprites/key_open.svg", svg);
  auto closed = engine::Resources::Load<engine::Sprite>("Sprites/key_closed");
  auto open = engine::Resources::Load<engine::Sprite>("Sprites/key_open");
  ASSERT_TRUE(closed && open);
  auto* sr = door->AddComponent<engine::SpriteRenderer>();
  animator->clips.push_back(Clip(R"({"length": 1, "curves": [{"path": "Door", "property": "sprite",
      "keys": [[0, "Sprites/key_closed"], [0.5, "Sprites/key_open"]]}]})", "unlock"));
  ASSERT_TRUE(animator->Play("unlock"));
  RunSeconds(0.25);
  EXPECT_EQ(sr->sprite, closed);
  // The clock reaches 0.45 s, just short of the key at 0.5; the next 0.1 s crosses it.
  RunSeconds(0.2);
  EXPECT_EQ(sr->sprite, closed) << "a sprite is held until its next key, not blended";
  RunSeconds(0.1);
  EXPECT_EQ(sr->sprite, open);
  RunSeconds(1);
  EXPECT_EQ(sr->sprite, open);
}

TEST_F(AnimationTest, EnablingPlaysTheDefaultClip) {
  animator->clips.push_back(Clip(R"({"length": 0.5, "curves": [{"property": "alpha", "keys": [[0, 1], [0.5, 0]]}]})", "fade"));
  // The alpha curve acts on this renderer's colour, so the root needs one.
  auto* sr = root->AddComponent<engine::SpriteRenderer>();
  animator->playOnEnable = true;
  // Switching off and on gives a fresh enable after the clip is listed and playOnEnable is set.
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  EXPECT_TRUE(animator->IsPlaying("fade"));
  RunSeconds(0.25);
  EXPECT_NEAR(sr->color.a, 0.5f, 0.05f);
  EXPECT_FALSE(animator->Play("missing"));
}

TEST(AnimationClipTest, BadClipsNameTheProblem) {
  // A clip with one fault, and the text its error must contain: the offending name, or the place
  // of the fault within the JSON.
  struct Case {
    const char* json;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "wobble"},
      {R"({"curves": [{"property": "position", "keys": [[0, 1, 2, 3, 4]]}]})", "/curves/0/keys/0"},
      {R"({"curves": [{"property": "sprite", "keys": [[0, "Sprites/none_such"]]}]})", "none_such"},
      {R"({"events": [{"time": "soon", "name": "x"}]})", "/events/0"},
      {R"({"length": 1, "speed": 2})", "speed"},
  };
  // A plain TEST has no fixture, so it makes its own engine, which outlives every case.
  engine::Engine e;
  for (const Case& c : cases) {
    try {
      Clip(c.json);
      // Reached only when parsing returns without throwing.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const engine::ContentError& err) {
      EXPECT_NE(std::string(err.what()).find(c.mentions), std::string::npos) << err.what();
      // The path comes from Clip's default name, so an error must say which clip it is about as
      // well as what is wrong.
      EXPECT_NE(std::string(err.what()).find("Animations/clip.json"), std::string::npos) << err.what();
    }
  }
}

}  // namespace
