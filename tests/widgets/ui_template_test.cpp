/*
 * Builds a small panel from inline JSON and follows its zoom as it is shown, closed with its
 * button and shown again. The scale of the child All is what is animated, while the panel's own
 * active flag tells whether it is hidden. Sounds are counted in the audio system's list of played
 * clips, which is shared, so the fixture empties it first.
 */
#include "widgets/UITemplate.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "tests/widgets/WidgetFixture.h"

class UITemplateTest : public testwidgets::WidgetFixture {
 protected:
  UITemplateTest() {
    engine::AudioSystem::ClearPlayedClips();
    // The refs are paths below the panel, so they must match the names of the children at the end
    // of the text.
    engine::Json tmpl = engine::Json::parse(R"({
      "name": "Panel",
      "components": [{"type": "Velmaro.ToolUtil.UITemplate", "_all": {"ref": "All"},
                      "_colseBtn": {"ref": "All/Close", "component": "Button"}}],
      "children": [{"name": "All", "children": [
        {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})");
    panel = engine::Instantiate(engine::ObjectFactory::BuildTemplate(tmpl, "panel.json"));
    all = panel->transform()->Find("All");
    close = panel->transform()->Find("All/Close")->gameObject()->GetComponent<engine::Button>();
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& p : engine::AudioSystem::PlayedClips()) n += p.clip == clip;
    return n;
  }
  engine::GameObject* panel = nullptr;
  engine::Transform* all = nullptr;
  engine::Button* close = nullptr;
};

TEST_F(UITemplateTest, ZoomsInFromHalfSizeEachTimeItIsShown) {
  EXPECT_EQ(all->localScale, engine::Vec3(0.5f, 0.5f, 0.5f));
  // The zoom is caught half way at 0.15 s and must be over by 0.35 s.
  RunSeconds(0.15);
  EXPECT_GT(all->localScale.x, 0.5f);
  RunSeconds(0.2);
  EXPECT_EQ(all->localScale, engine::Vec3(1, 1, 1));

  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(all->localScale, engine::Vec3(0.5f, 0.5f, 0.5f));
  RunSeconds(0.35);
  EXPECT_EQ(all->localScale, engine::Vec3(1, 1, 1));
}

TEST_F(UITemplateTest, TheCloseButtonPlaysItsSoundZoomsOutAndThenHides) {
  RunSeconds(0.4);
  ASSERT_NE(close, nullptr);
  close->Press();
  EXPECT_EQ(Played("DL_Btn"), 1);
  RunSeconds(0.15);
  EXPECT_TRUE(panel->activeSelf()) << "hidden only once zoomed out";
  EXPECT_LT(all->localScale.x, 1.0f);
  RunSeconds(0.2);
  EXPECT_FALSE(panel->activeSelf());
  // The panel is left at half size, which is where the next zoom in begins.
  EXPECT_EQ(all->localScale, engine::Vec3(0.5f, 0.5f, 0.5f));

  panel->SetActive(true);  // shown again: zooms in, and the close button still works once per press
  RunSeconds(0.4);
  EXPECT_EQ(all->localScale, engine::Vec3(1, 1, 1));
  close->Press();
  RunSeconds(0.35);
  EXPECT_FALSE(panel->activeSelf());
  // Two presses, two sounds: if showing the panel again added a second listener to the button, the
  // count would be higher.
  EXPECT_EQ(Played("DL_Btn"), 2);
}
