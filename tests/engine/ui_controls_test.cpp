// Toggles, toggle groups and drop-downs, driven by pointer presses.
#include <gtest/gtest.h>

#include "engine/resources/Template.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui_support.h"

namespace {

using engine::Vec2;

// Gives the tests a fresh canvas to hang controls on. Positions are in pixels from the parent's
// top left corner with y growing downwards, so a click at the position given to a control lands on
// its centre.
class UiControlsTest : public uitest::UiFixture {
 protected:
  void SetUp() override { canvas = MakeCanvas(); }
  // Builds a 60 by 60 toggle centred at x, y with its mark in the middle. The toggle starts
  // switched on. When changes is not null the listener keeps that pointer and appends each
  // reported state, so the vector must outlive any later change of the toggle.
  engine::Toggle* MakeToggle(const std::string& name, float x, float y, std::vector<bool>* changes) {
    auto* bg = MakeImage(name, canvas->transform(), x, y, 60, 60);
    auto* t = bg->gameObject()->AddComponent<engine::Toggle>();
    auto* mark = MakeImage("Checkmark", bg->transform(), 30, 30, 40, 40);
    t->graphic = mark;
    if (changes) t->onValueChanged.AddListener([changes](bool on) { changes->push_back(on); });
    return t;
  }
  engine::Canvas* canvas = nullptr;
};

TEST_F(UiControlsTest, ToggleFlipsOnClickAndShowsItsMark) {
  std::vector<bool> changes;
  auto* t = MakeToggle("Sound", 200, 200, &changes);
  ASSERT_TRUE(t->isOn());
  Click({200, 200});
  EXPECT_FALSE(t->isOn());
  // The mark is hidden by disabling the graphic component, so its enabled flag must follow the
  // toggle's state.
  EXPECT_FALSE(t->graphic->enabled());
  Click({200, 200});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->enabled());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiControlsTest, SetIsOnWithoutNotifyIsQuiet) {
  std::vector<bool> changes;
  auto* t = MakeToggle("Sound", 200, 200, &changes);
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(t->graphic->enabled());
  t->SetIsOnWithoutNotify(false);
  t->SetIsOn(false);  // no change: no call
  EXPECT_TRUE(changes.empty());
  // The only real change made with notification, so it is the only entry recorded; the quiet
  // switch to off before it left no trace.
  t->SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(UiControlsTest, ToggleGroupKeepsOneOn) {
  auto* group = canvas->gameObject()->AddComponent<engine::ToggleGroup>();
  std::vector<bool> a, b, c;
  auto* ta = MakeToggle("A", 100, 100, &a);
  auto* tb = MakeToggle("B", 200, 100, &b);
  auto* tc = MakeToggle("C", 300, 100, &c);
  // New toggles are on, so B and C are switched off before joining, which leaves A as the single
  // one on. Doing it quietly keeps b and c empty for the exact comparisons below.
  tb->SetIsOnWithoutNotify(false);
  tc->SetIsOnWithoutNotify(false);
  for (auto* t : {ta, tb, tc}) t->SetGroup(group);
  // One click changes two toggles: B goes on and the group turns A off, and A's own listener hears
  // about it as well.
  Click({200, 100});
  EXPECT_FALSE(ta->isOn());
  EXPECT_TRUE(tb->isOn());
  EXPECT_FALSE(tc->isOn());
  EXPECT_EQ(a, (std::vector<bool>{false}));
  EXPECT_EQ(b, (std::vector<bool>{true}));
  Click({200, 100});  // the one that is on cannot be switched off
  EXPECT_TRUE(tb->isOn());
  EXPECT_EQ(group->ActiveToggle(), tb);
  // Lifts the rule that one toggle must stay on, so the same click that had no effect above now
  // leaves the group with none.
  group->allowSwitchOff = true;
  Click({200, 100});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiControlsTest, DropdownOpensPicksAndReports) {
  auto* img = MakeImage("Language", canvas->transform(), 640, 200, 300, 50);
  auto* dd = img->gameObject()->AddComponent<engine::Dropdown>();
  auto* caption = MakeElement("Label", img->transform(), 150, 25, 280, 50)->AddComponent<engine::Text>();
  dd->captionText = caption;
  dd->AddOptions({"English", "português", "日本語", "ประเทศไทย"});
  std::vector<int> picked;
  dd->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
  RunFrames(1);
  EXPECT_EQ(caption->text, "English");

  Click({640, 200});
  // An assertion that ends the test here, because the next click only means something while the
  // list is open.
  ASSERT_TRUE(dd->IsExpanded());
  // The list opens under the control, one item per option, 50 px each: item 2 at y 225 + 125.
  Click({640, 350});
  EXPECT_FALSE(dd->IsExpanded());
  // The control is 50 px tall and centred at y 200, so its bottom edge is at 225. Two rows of 50
  // and half a row more give 225 + 100 + 25 = 350, the middle of item 2.
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(caption->text, "日本語");
  EXPECT_EQ(picked, (std::vector<int>{2}));

  Click({640, 200});
  ASSERT_TRUE(dd->IsExpanded());
  Click({100, 650});  // beside the list: closes it, picks nothing
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(picked.size(), 1u);
}

TEST_F(UiControlsTest, DropdownValueIsClampedAndQuietSettingDoesNotNotify) {
  auto* dd = MakeImage("DD", canvas->transform(), 640, 200, 300, 50)->gameObject()->AddComponent<engine::Dropdown>();
  dd->AddOptions({"a", "b", "c"});
  int calls = 0;
  dd->onValueChanged.AddListener([&](int) { ++calls; });
  dd->SetValueWithoutNotify(1);
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(calls, 0);
  // With three options the last index is 2, so 10 becomes 2. That differs from the current 1, so
  // the listener is called once.
  dd->SetValue(10);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(calls, 1);
  dd->SetValue(2);  // unchanged: no call
  EXPECT_EQ(calls, 1);
  // With no options left the value falls back to 0 rather than keeping an index past the end.
  dd->ClearOptions();
  EXPECT_EQ(dd->value(), 0);
}

TEST_F(UiControlsTest, DropdownBuildsItsListFromATemplate) {
  // The anchors sit at the parent's top left and y points up in this data, so an anchored position
  // of 640, -200 puts the control at 640, 200 on the canvas. References name other objects of the
  // same tree, and an option may be a plain string or an object with a text. The inactive Template
  // subtree holds the Item that gives the list rows their look and height.
  engine::Json j = engine::Json::parse(R"({
    "name": "Dropdown", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [300, 50], "anchoredPosition": [640, -200]},
      {"type": "Image"},
      {"type": "Dropdown", "options": ["Key", "English", {"text": "中文"}], "value": 1,
       "captionText": {"ref": "Label", "component": "Text"}, "template": {"ref": "Template", "component": "RectTransform"}}],
    "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [280, 50]}, {"type": "Text"}]},
      {"name": "Template", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [300, 40]}, {"type": "Image"}],
       "children": [
         {"name": "Item", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40]},
            {"type": "Image"}, {"type": "Toggle"}],
          "children": [{"name": "Item Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
    ]})");
  auto* tpl = engine::ObjectFactory::BuildTemplate(j, "Prefabs/Dropdown.json");
  // The test works on this instance under the canvas, not on the template object it was made from.
  auto* go = engine::Instantiate(tpl, canvas->transform());
  auto* dd = go->GetComponent<engine::Dropdown>();
  RunFrames(1);
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(dd->captionText->text, "English");
  Click({640, 200});
  ASSERT_TRUE(dd->IsExpanded());
  engine::Transform* list = dd->listObject()->transform();
  // Rows are named from their index and option text, which lets the test find a single row.
  ASSERT_NE(list->Find("Item 2: 中文"), nullptr);
  auto* label = list->Find("Item 2: 中文")->gameObject()->GetComponentInChildren<engine::Text>();
  EXPECT_EQ(label->text, "中文");
  // Items are 40 px tall under the control's bottom edge (y 225): the third spans 305..345.
  Click({640, 325});
  // Picking item 2 also shows that the row height comes from the template's 40 px Item: with rows
  // of 50 px, y 325 would fall on the border between items 1 and 2.
  EXPECT_EQ(dd->value(), 2);
  EXPECT_FALSE(dd->IsExpanded());
}

}  // namespace
