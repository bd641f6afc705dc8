/*
 * Runs the tips view frame by frame: short messages that rise, fade and disappear, and a loading
 * overlay with a spinner. The main fixture instantiates the page template and draws a frame so
 * that Start finds the parts; the tests then open tips or the overlay, advance the time and read
 * colours, positions and angles. Tips are separate copies under the view with a life of their own,
 * while the overlay is a single object whose angle is kept between openings. The bare fixture
 * places no page, so there the instance has to build its look itself.
 */
#include "widgets/TipsView.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/widgets/WidgetFixture.h"

using Velmaro::ToolUtil::LanguageManager;
using Velmaro::ToolUtil::TipsView;

class TipsViewTest : public testwidgets::WidgetFixture {
 protected:
  TipsViewTest() {
    engine::GameObject* page = engine::Resources::LoadTemplate(TipsView::kTemplate);
    // A constructor cannot use the ASSERT macros, which return from the function, so the failure
    // is recorded and the null page is skipped by hand.
    EXPECT_NE(page, nullptr);
    if (page) view = engine::Instantiate(page)->GetComponent<TipsView>();
    RunFrames(1);  // Start: the parts are found
  }

  // The live tips, oldest first.
  std::vector<engine::GameObject*> Tips() const {
    std::vector<engine::GameObject*> out;
    // The hidden template is a child with the same name as its copies; only the active flag tells
    // them apart.
    for (engine::Transform* c : view->transform()->children())
      if (c->gameObject()->name == "TipsUI" && c->gameObject()->activeSelf()) out.push_back(c->gameObject());
    return out;
  }
  static float ImageAlpha(engine::GameObject* tip) { return tip->GetComponent<engine::Image>()->color.a; }
  static float TextAlpha(engine::GameObject* tip) { return tip->GetComponentInChildren<engine::Text>()->color.a; }
  static std::string TextOf(engine::GameObject* tip) { return tip->GetComponentInChildren<engine::Text>()->text; }

  TipsView* view = nullptr;
};

TEST_F(TipsViewTest, IsTheSceneInstanceAndFindsItsParts) {
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TipsView::Instance(), view);
  ASSERT_TRUE(view->_tipsUI);
  EXPECT_EQ(view->_tipsUI->gameObject()->name, "TipsUI");
  EXPECT_FALSE(view->_tipsUI->gameObject()->activeSelf()) << "the template itself stays hidden";
  ASSERT_TRUE(view->_tipsText);
  ASSERT_TRUE(view->_loadUI);
  EXPECT_EQ(view->_loadUI->name, "LoadUI");
  ASSERT_TRUE(view->_loading);
  EXPECT_EQ(view->_loading->gameObject()->name, "loading");
  // A tip travels 100 units, from 50 below the centre to 50 above it, so y = 0 is half way.
  EXPECT_EQ(view->_startPos, engine::Vec3(0, -50, 0));
  EXPECT_EQ(view->_endPos, engine::Vec3(0, 50, 0));
}

TEST_F(TipsViewTest, ATipShowsTheTextOfItsKeyOrTheTextItself) {
  view->OpenTipsView("NoCoin");
  LanguageManager::Instance()->SetLanguage(LanguageType::PT);
  view->OpenTipsView("NoCoin");
  view->OpenTipsView("Moedas: 3");
  auto tips = Tips();
  ASSERT_EQ(tips.size(), 3u);
  // The language was changed after this tip was opened. It keeps its English text, so the
  // translation is looked up once, on opening.
  EXPECT_EQ(TextOf(tips[0]), "Not enough coins!");
  EXPECT_EQ(TextOf(tips[1]), "Moedas insuficientes!");
  // A text that is not a known key is shown unchanged.
  EXPECT_EQ(TextOf(tips[2]), "Moedas: 3");
  EXPECT_EQ(tips[0]->transform()->localPosition, engine::Vec3(0, -50, 0));
}

TEST_F(TipsViewTest, ATipRisesFadesInThenOutAndIsGoneAfterTwoSeconds) {
  view->OpenTipsView("Skip ads, lose rewards.");
  auto tips = Tips();
  ASSERT_EQ(tips.size(), 1u);
  // The tip destroys itself during the test, so a handle is kept: it turns false when the object
  // is gone, where a plain pointer would dangle.
  engine::Handle<engine::GameObject> tip = tips[0];
  EXPECT_FLOAT_EQ(ImageAlpha(tip), 0);

  RunSeconds(1.0);
  // At its brightest the background is half transparent while the text is fully opaque, so the two
  // need separate checks.
  EXPECT_NEAR(ImageAlpha(tip), 0.5f, 1e-4);
  EXPECT_NEAR(TextAlpha(tip), 1.0f, 1e-4);
  float y1 = tip->transform()->localPosition.y;
  EXPECT_GT(y1, 0) << "ease-out: past half way after half the time";
  EXPECT_LT(y1, 50);

  RunSeconds(0.75);  // 1.75 s: fading out
  ASSERT_TRUE(tip);
  // The bounds only ask for a value clearly below the peak and clearly above zero, which leaves
  // the exact fade curve free.
  EXPECT_LT(ImageAlpha(tip), 0.45f);
  EXPECT_GT(ImageAlpha(tip), 0.05f);
  EXPECT_LT(TextAlpha(tip), 0.9f);

  // The end is bracketed at 1.95 s and 2.05 s instead of being checked on the very frame of 2 s,
  // where rounding of the frame times could decide.
  RunSeconds(0.2);  // 1.95 s
  ASSERT_TRUE(tip);
  RunSeconds(0.1);  // 2.05 s
  EXPECT_FALSE(tip) << "destroyed at the end of its life";
  EXPECT_TRUE(Tips().empty());
}

TEST_F(TipsViewTest, TwoTipsHalfASecondApartEachLiveTheirOwnTwoSeconds) {
  view->OpenTipsView("NoCoin");
  engine::Handle<engine::GameObject> first = Tips().at(0);
  RunSeconds(0.5);
  view->OpenTipsView("Ad is not ready yet, please try again later.");
  ASSERT_EQ(Tips().size(), 2u);
  engine::Handle<engine::GameObject> second = Tips().at(1);
  EXPECT_GT(first->transform()->localPosition.y, second->transform()->localPosition.y) << "the second is behind";

  RunSeconds(1.45);  // 1.95 s after the first
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  RunSeconds(0.1);  // 2.05 s
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(TextOf(second), "Ad is not ready yet, please try again later.");
  // Counted from the first tip: at 2.45 s the second has lived 1.95 s and must still be there, and
  // at 2.55 s it has lived 2.05 s and must be gone.
  RunSeconds(0.4);  // 2.45 s after the second
  EXPECT_TRUE(second);
  RunSeconds(0.1);
  EXPECT_FALSE(second);
}

TEST_F(TipsViewTest, ATipWhoseViewGoesAwayEndsQuietly) {
  view->OpenTipsView("NoCoin");
  engine::Handle<engine::GameObject> tip = Tips().at(0);
  RunSeconds(1.0);
  // The tip is a child of the view and goes with it half way through its life. The 2 s that follow
  // cover the rest of its animation, which must cope with the missing objects.
  engine::Destroy(view->gameObject());
  RunSeconds(2.0);
  EXPECT_FALSE(tip);
}

TEST_F(TipsViewTest, TheOverlaySpinsAHundredDegreesASecondAndContinuesWhereItStopped) {
  view->CloseLoadUI();  // without an open: stays hidden and still
  RunSeconds(1.0);
  EXPECT_FALSE(view->_loadUI->activeSelf());
  EXPECT_FALSE(view->_loadingAnim);
  EXPECT_FLOAT_EQ(view->_loadingZ, 0);

  view->OpenLoadUI();
  EXPECT_TRUE(view->_loadUI->activeSelf());
  EXPECT_EQ(view->_loadUI->GetComponentInChildren<engine::Text>(true)->text, "Show Ad");
  // 60 frames are one second, hence 100 degrees.
  RunFrames(60);
  EXPECT_NEAR(view->_loadingZ, 100, 1e-3);
  EXPECT_NEAR(view->_loading->localRotation, 100, 1e-3);

  view->CloseLoadUI();
  EXPECT_FALSE(view->_loadUI->activeSelf());
  RunFrames(30);
  // The 30 frames while closed add nothing: the spinner stops with the overlay.
  EXPECT_NEAR(view->_loadingZ, 100, 1e-3);

  view->OpenLoadUI("Loading");
  EXPECT_EQ(view->_loadUI->GetComponentInChildren<engine::Text>(true)->text, "Loading") << "not translated";
  RunFrames(30);
  // Another half second adds 50 degrees to the 100 kept from before; a restart from zero would
  // give 50.
  EXPECT_NEAR(view->_loadingZ, 150, 1e-3);
  view->CloseLoadUI();
  view->CloseLoadUI();
  EXPECT_FALSE(view->_loadUI->activeSelf());
}

TEST_F(TipsViewTest, AReplacedOverlayIsFoundAgainByName) {
  // The old overlay is removed at once, before the new one is added, so a search by name has one
  // LoadUI to find. The new spinner must be called "loading" as well, while the label may have any
  // name.
  engine::DestroyImmediate(view->_loadUI.Get());
  auto* fresh = engine::GameObject::Create("LoadUI", view->transform());
  auto* label = engine::GameObject::Create("Label", fresh->transform())->AddComponent<engine::Text>();
  auto* spinner = engine::GameObject::Create("loading", fresh->transform());
  fresh->SetActive(false);
  view->OpenLoadUI("Wait");
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_EQ(label->text, "Wait");
  RunFrames(6);
  // Six frames are a tenth of a second, so 10 degrees from the starting angle of 0.
  EXPECT_NEAR(spinner->transform()->localRotation, 10, 1e-3);
  view->CloseLoadUI();
  EXPECT_FALSE(fresh->activeSelf());
}

class BareTipsViewTest : public testwidgets::WidgetFixture {};

TEST_F(BareTipsViewTest, AnInstanceWithoutALookBuildsItFromThePage) {
  TipsView* view = TipsView::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name, "Velmaro.ToolUtil.TipsView");
  // No frame has run yet, so the view cannot rely on Start and must make its parts on this first
  // call.
  view->OpenTipsView("NoCoin");  // before its first Start
  ASSERT_NE(view->transform()->Find("TipsUI"), nullptr);
  ASSERT_NE(view->transform()->Find("LoadUI/loading"), nullptr);
  int shown = 0;
  for (engine::Transform* c : view->transform()->children())
    if (c->gameObject()->name == "TipsUI" && c->gameObject()->activeSelf()) ++shown;
  // Exactly one means that the tip is visible and the template it was copied from is not.
  EXPECT_EQ(shown, 1);
  view->OpenLoadUI();
  EXPECT_TRUE(view->_loadUI->activeSelf());
  RunSeconds(2.1);
  view->CloseLoadUI();
  EXPECT_FALSE(view->_loadUI->activeSelf());
}
