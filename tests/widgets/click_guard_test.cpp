/*
 * Tests the guard that tells whether a press lands on the interface or goes through to the game
 * world. A UIObjectMask on a canvas enters its raycaster in a static list, and CheckClickUIObj
 * asks the listed raycasters whether the pointer, or a pair of touches, is over one of their
 * elements. KQ and Velmaro::ToolUtil each have their own pair of these classes and their own list.
 * The tests build a canvas, mark it, move the pointer, run a frame and then ask.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "widgets/UIObjectMask.h"

namespace {

// A canvas with a raycaster and one 200 x 100 element at the view's centre
// (screen pixels 540..740 x 310..410).
engine::GameObject* CanvasWithButton(const char* name) {
  auto* go = engine::GameObject::Create(name);
  go->AddComponent<engine::Canvas>();
  // The raycaster has to be there before a test adds the mask, because a mask on a canvas without
  // one registers nothing.
  go->AddComponent<engine::GraphicRaycaster>();
  auto* button = engine::GameObject::Create("Button", go->transform());
  button->AddComponent<engine::RectTransform>()->sizeDelta = {200, 100};
  button->AddComponent<engine::Image>();
  return go;
}

}  // namespace

class ClickGuardTest : public testsupport::EngineFixture {
 protected:
  // Runs a frame after the move, so a check made right afterwards sees the new position.
  void PointAt(engine::Vec2 screen) {
    engine::InputSystem::Get().PointerMove(screen);
    RunFrames(1);
  }
  // The exact centre of the button, while kAway lies outside it on both axes.
  static constexpr engine::Vec2 kOver{640, 360};
  static constexpr engine::Vec2 kAway{100, 100};
};

TEST_F(ClickGuardTest, WithNoMarkedCanvasEveryPressReachesTheWorld) {
  CanvasWithButton("Unmarked");
  PointAt(kOver);
  EXPECT_FALSE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckGuiRaycastObjects());
}

TEST_F(ClickGuardTest, AMarkedCanvasShieldsPressesOverItsElementsOnly) {
  auto* canvas = CanvasWithButton("Marked");
  canvas->AddComponent<KQ::UIObjectMask>();
  PointAt(kOver);
  EXPECT_TRUE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckGuiRaycastObjects()) << "the copies keep separate lists";
  PointAt(kAway);
  EXPECT_FALSE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
}

TEST_F(ClickGuardTest, ADestroyedCanvasStopsShieldingPresses) {
  auto* canvas = CanvasWithButton("Marked");
  canvas->AddComponent<Velmaro::ToolUtil::UIObjectMask>();
  PointAt(kOver);
  ASSERT_TRUE(Velmaro::ToolUtil::CheckClickUIObj::CheckGuiRaycastObjects());
  // A frame is run after Destroy before the list is inspected; the tests that use DestroyImmediate
  // look at once.
  engine::Destroy(canvas);
  RunFrames(1);
  EXPECT_TRUE(Velmaro::ToolUtil::UIObjectMask::Raycasters.empty());
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckGuiRaycastObjects());
}

TEST_F(ClickGuardTest, TwoMarksOnOneCanvasRegisterItOnceAndEitherRemovesIt) {
  // The first round destroys the first mask and the second round the other, so the outcome cannot
  // depend on the order they were added.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    auto* canvas = CanvasWithButton("Marked");
    auto* a = canvas->AddComponent<KQ::UIObjectMask>();
    auto* b = canvas->AddComponent<KQ::UIObjectMask>();
    ASSERT_EQ(KQ::UIObjectMask::Raycasters.size(), 1u);
    engine::DestroyImmediate(which == 0 ? static_cast<engine::Component*>(a) : b);
    // The other mask is still on the canvas, yet the list is empty: entries are not counted per
    // mask.
    EXPECT_TRUE(KQ::UIObjectMask::Raycasters.empty());
    PointAt(kOver);
    EXPECT_FALSE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
    // Clears the canvas and its remaining mask, so the next round again finds exactly one entry
    // after marking.
    engine::DestroyImmediate(canvas);
  }
}

TEST_F(ClickGuardTest, HiddenCanvasesAndLostRaycastersShieldNothing) {
  auto* hidden = CanvasWithButton("Hidden");
  hidden->AddComponent<KQ::UIObjectMask>();
  hidden->SetActive(false);
  auto* bare = CanvasWithButton("Bare");
  bare->AddComponent<KQ::UIObjectMask>();
  // The raycaster goes after the mask has registered it, so the check has to cope with a canvas
  // that lost it later.
  engine::DestroyImmediate(bare->GetComponent<engine::GraphicRaycaster>());
  PointAt(kOver);
  EXPECT_FALSE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
  // Only the hidden canvas still has a raycaster, so the result turning true shows that hiding it
  // was what stopped the shielding, and that showing it again needs no new mask.
  hidden->SetActive(true);
  PointAt(kOver);
  EXPECT_TRUE(KQ::CheckClickUIObj::CheckGuiRaycastObjects());
}

TEST_F(ClickGuardTest, AMaskWithoutARaycasterRegistersNothing) {
  auto* go = engine::GameObject::Create("NoRaycaster");
  go->AddComponent<engine::Canvas>();
  go->AddComponent<KQ::UIObjectMask>();
  EXPECT_TRUE(KQ::UIObjectMask::Raycasters.empty());
}

TEST_F(ClickGuardTest, TheTwoFingerGuardWantsBothTouchesOverTheUI) {
  auto* canvas = CanvasWithButton("Marked");
  canvas->AddComponent<Velmaro::ToolUtil::UIObjectMask>();
  auto& input = engine::InputSystem::Get();
  input.TouchDown(1, kOver);
  RunFrames(1);
  EXPECT_TRUE(Velmaro::ToolUtil::CheckClickUIObj::CheckGuiRaycastObjects()) << "the first touch is the pointer";
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckIsClickUIObj()) << "one finger: no second touch";
  input.TouchDown(2, kAway);
  RunFrames(1);
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckIsClickUIObj());
  // This point is inside the button, which spans 540 to 740 across and 310 to 410 down, so both
  // touches are now over it.
  input.TouchMove(2, {700, 380});
  RunFrames(1);
  EXPECT_TRUE(Velmaro::ToolUtil::CheckClickUIObj::CheckIsClickUIObj());
  // Now the first finger leaves while the second stays, the reverse of the earlier step: neither
  // touch is enough alone.
  input.TouchMove(1, kAway);
  RunFrames(1);
  EXPECT_FALSE(Velmaro::ToolUtil::CheckClickUIObj::CheckIsClickUIObj());
}
