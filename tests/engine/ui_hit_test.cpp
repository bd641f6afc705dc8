// Presses reach the topmost UI element under them, or the world when none is there.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/resources/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_support.h"

namespace {

using engine::Vec2;

// A behaviour that records what the game would see of a press (the slingshot's check).
class PressProbe : public engine::Behaviour {
 public:
  // A frame with a press raises exactly one of the two counters, so together they count the
  // presses and tell where each one went.
  int worldPresses = 0, uiPresses = 0;
  void Update() override {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    if (engine::EventSystem::current()->IsPointerOverGameObject()) ++uiPresses;
    else ++worldPresses;
  }
};

// Every test gets a canvas of order 0 and a probe. Button counters show what the UI did with a
// press, and the probe shows whether the world would have acted on it too.
class UiHitTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    probe = engine::GameObject::Create("probe")->AddComponent<PressProbe>();
  }
  engine::Canvas* canvas = nullptr;
  PressProbe* probe = nullptr;
};

TEST_F(UiHitTest, PressOnAButtonHitsTheButtonNotTheWorld) {
  int clicks = 0;
  MakeButton("Play", canvas->transform(), 640, 600, 200, 80, &clicks);
  Click({640, 600});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->uiPresses, 1);
  EXPECT_EQ(probe->worldPresses, 0);
}

TEST_F(UiHitTest, PressBesideEveryElementReachesTheWorld) {
  int clicks = 0;
  MakeButton("Play", canvas->transform(), 640, 600, 200, 80, &clicks);
  Click({640, 300});  // the canvas itself has no graphic: a transparent area
  // The button spans x 540..740, so this misses it by one pixel.
  Click({741, 600});  // just right of the button
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->worldPresses, 2);
  EXPECT_EQ(probe->uiPresses, 0);
}

TEST_F(UiHitTest, ClickNeedsPressAndReleaseOnTheSameControl) {
  int a = 0, b = 0;
  MakeButton("A", canvas->transform(), 300, 300, 100, 100, &a);
  MakeButton("B", canvas->transform(), 700, 300, 100, 100, &b);
  // The press starts on A and is let go on B. A has no release and B has no press, so neither may
  // click.
  Press({300, 300});
  Move({700, 300});
  Release();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  Press({700, 300});
  // The pointer travels 20 px across and 10 px down but stays inside B (650..750 by 250..350).
  Move({720, 310});  // a small move stays a click
  Release();
  EXPECT_EQ(b, 1);
}

TEST_F(UiHitTest, TheTopmostElementTakesThePress) {
  int under = 0, over = 0;
  MakeButton("Under", canvas->transform(), 640, 360, 300, 300, &under);
  MakeButton("Over", canvas->transform(), 640, 360, 100, 100, &over);  // later sibling: drawn on top
  Click({640, 360});
  // Under spans x 490..790 and Over only 590..690, so x 520 is on the lower button alone.
  Click({520, 360});  // only the lower one is there
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(UiHitTest, AHigherCanvasIsAboveALowerOne) {
  int low = 0, high = 0;
  auto* top = MakeCanvas("Top", 5);
  MakeButton("High", top->transform(), 640, 360, 100, 100, &high);
  // Creation order would put this button on top if canvases were not compared first, which makes
  // it a real check of sortingOrder.
  MakeButton("Low", canvas->transform(), 640, 360, 100, 100, &low);  // made later but on the lower canvas
  Click({640, 360});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  // The order is changed on a live canvas: -1 is below the other canvas's 0, so the very next
  // press must go to Low.
  top->sortingOrder = -1;
  Click({640, 360});
  EXPECT_EQ(low, 1);
}

TEST_F(UiHitTest, ChildGraphicsPassThePressToTheirButton) {
  int clicks = 0;
  auto* b = MakeButton("Btn", canvas->transform(), 640, 360, 200, 100, &clicks);
  // The label's centre (100, 50) is the middle of the 200 x 100 button, so it covers the clicked
  // point. It has no button of its own, and the click must find the one on its parent.
  auto* label = MakeElement("Label", b->transform(), 100, 50, 180, 60)->AddComponent<engine::Text>();
  label->text = "Play";
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, NotInteractableControlsAndGroupsDoNotClick) {
  int clicks = 0;
  auto* b = MakeButton("Btn", canvas->transform(), 640, 360, 200, 100, &clicks);
  b->interactable = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->uiPresses, 1);  // it still shields the world
  // The button is enabled again so that the group alone is what stops the next click.
  b->interactable = true;
  auto* group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 0);
  group->blocksRaycasts = false;  // now presses go through the whole canvas
  Click({640, 360});
  EXPECT_EQ(clicks, 0);
  // Only the last press got through. The two before it were blocked from clicking but still
  // counted as UI presses.
  EXPECT_EQ(probe->worldPresses, 1);
  // Both flags go back on to show that the group's effect ends with them and the same button
  // clicks again.
  group->interactable = true;
  group->blocksRaycasts = true;
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTest, InactiveDisabledAndNonTargetGraphicsAreNotHit) {
  int clicks = 0;
  auto* b = MakeButton("Btn", canvas->transform(), 640, 360, 200, 100, &clicks);
  // With the whole object off there is nothing to hit, so the press goes to the world.
  b->gameObject()->SetActive(false);
  Click({640, 360});
  b->gameObject()->SetActive(true);
  // The object is active again, but its image, the button's graphic, no longer takes presses. The
  // button alone is not enough to catch one, which makes the second world press.
  b->gameObject()->GetComponent<engine::Image>()->raycastTarget = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->worldPresses, 2);
}

TEST_F(UiHitTest, AnchorsFollowTheParentAndRotationAndScaleAreHitTested) {
  int clicks = 0;
  auto* panel = MakeElement("Panel", canvas->transform(), 640, 360, 400, 400);
  auto* go = engine::GameObject::Create("Corner", panel->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {1, 0};  // the panel's bottom-right corner: screen (840, 560)
  // The button's own bottom-right corner sits on the anchor, so it extends inwards and spans x
  // 790..840 and y 540..560.
  rt->pivot = {1, 0};
  rt->sizeDelta = {50, 20};
  // The image gives the button an area that presses can hit.
  go->AddComponent<engine::Image>();
  go->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Click({830, 555});
  EXPECT_EQ(clicks, 1);
  panel->transform()->localRotation = 90;  // counter-clockwise: the corner goes to the top right
  // The same point is now empty panel space, so the count must stay at 1.
  Click({830, 555});
  EXPECT_EQ(clicks, 1);
  Click({835, 170});  // (840, 160) .. the corner's new place: x 820..840, y 160..210
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiHitTest, ATweenOfTheTransformMovesTheElement) {
  int clicks = 0;
  auto* b = MakeButton("Btn", canvas->transform(), 640, 360, 100, 100, &clicks);
  // A frame runs first so that the element has its laid-out position before localPosition is
  // changed, as it would in the middle of a tween.
  RunFrames(1);
  b->transform()->localPosition.x += 300;  // as a tween of localPosition would
  Click({940, 360});
  EXPECT_EQ(clicks, 1);
  auto* rt = engine::RectTransform::Of(b->gameObject());
  // The move is carried back into the anchored position, 640 + 300 = 940, so a later layout does
  // not return the element to its old place.
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 940);
}

TEST_F(UiHitTest, TemplateCallsRunOnClickAndFollowTheCopy) {
  engine::Json j = engine::Json::parse(R"({
    "name": "Page", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}],
    "children": [
      {"name": "Close", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "SetActive", "arg": false}]}]}
    ]})");
  engine::GameObject* tpl = engine::ObjectFactory::BuildTemplate(j, "Prefabs/TestPage.json");
  engine::GameObject* page = engine::Instantiate(tpl, canvas->transform());
  engine::GameObject* other = engine::Instantiate(tpl, canvas->transform());
  // Both copies start at the same place. Moving this one by 300 px takes its 100 px button away
  // from the clicked point, leaving only the first copy's there.
  other->transform()->localPosition = {0, 300, 0};  // out of the way
  Click({640, 360});
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(other->activeSelf());  // the copy's call targets the copy, not the template or another copy
}

TEST(UiTemplateTest, UnknownMethodsAreContentErrors) {
  // This test has no fixture, so it creates the engine itself and keeps it for the whole body.
  engine::Engine e;
  engine::Json j = engine::Json::parse(R"({"name": "P", "components": [
      {"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "Explode"}]}]})");
  // The error must come while the template is built, not at the first click. Its text has to name
  // both the file and the method, so that the content can be found and corrected.
  try {
    engine::ObjectFactory::BuildTemplate(j, "Prefabs/Bad.json");
    FAIL() << "an unknown method must be reported";
  } catch (const engine::ContentError& err) {
    std::string what = err.what();
    EXPECT_NE(what.find("Prefabs/Bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Explode"), std::string::npos) << what;
  }
}

}  // namespace

namespace {

class UiTintTest : public uitest::UiFixture {};

TEST_F(UiTintTest, PressedAndDisabledControlsTintTheirGraphic) {
  auto* canvas = MakeCanvas();
  // No click counter is passed, as only the colours matter here.
  auto* b = MakeButton("Btn", canvas->transform(), 640, 360, 200, 100, nullptr);
  auto* img = b->gameObject()->GetComponent<engine::Image>();
  // The tint is read after a frame has run, here and after each later change.
  RunFrames(1);
  EXPECT_EQ(img->drawColor(), b->normalColor);
  Press({640, 360});
  EXPECT_EQ(img->drawColor(), b->pressedColor);
  Release();
  EXPECT_EQ(img->drawColor(), b->normalColor);
  b->interactable = false;
  RunFrames(1);
  // The pointer is already up, so this colour comes from the interactable flag alone.
  EXPECT_EQ(img->drawColor(), b->disabledColor);
  EXPECT_EQ(img->color, engine::Color::White());  // the graphic's own colour is left alone
}

}  // namespace
