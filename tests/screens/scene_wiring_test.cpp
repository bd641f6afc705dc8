// How the game scene wires the widgets: the tips view lives in the scene with
// its tip template, overlay and spinner; every UI canvas is marked for both
// click guards; and a press on a page's control, or on a tip's overlay, never
// starts a pull of the slingshot while a press beside them does.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/level/TY_Level.h"
#include "game/slingshot/TY_SlingShot.h"
#include "tests/screens/screens_fixture.h"
#include "widgets/TipsView.h"
#include "widgets/UIObjectMask.h"

namespace {

using screens_test::ScreensFixture;
using Velmaro::ToolUtil::TipsView;

template <class Mask>
bool Marked(engine::GraphicRaycaster* r) {
  return std::any_of(Mask::Raycasters.begin(), Mask::Raycasters.end(), [&](const auto& h) { return h.Get() == r; });
}

class SceneWiringTest : public ScreensFixture {};

TEST_F(SceneWiringTest, TheTipsViewSitsInTheSceneWithItsParts) {
  StartGame();
  RunFrames(1);
  TipsView* view = TipsView::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name, "TipsView") << "the scene's own object, not one made on demand";
  engine::Transform* t = view->transform();
  ASSERT_NE(t->Find("TipsUI"), nullptr);
  ASSERT_NE(t->Find("LoadUI"), nullptr);
  ASSERT_NE(t->Find("LoadUI/loading"), nullptr);
  EXPECT_FALSE(t->Find("TipsUI")->gameObject()->activeSelf());
  EXPECT_FALSE(t->Find("LoadUI")->gameObject()->activeSelf());
}

TEST_F(SceneWiringTest, EveryCanvasOfTheSceneIsMarkedForBothClickGuards) {
  StartGame();
  RunFrames(1);
  TipsView::Instance()->OpenLoadUI();
  std::vector<engine::GraphicRaycaster*> raycasters;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    if (auto* r = go->GetComponent<engine::GraphicRaycaster>()) raycasters.push_back(r);
  });
  ASSERT_GE(raycasters.size(), 2u);  // the pages' canvas and the tips view's
  for (engine::GraphicRaycaster* r : raycasters) {
    EXPECT_TRUE(Marked<KQ::UIObjectMask>(r)) << r->gameObject()->name;
    EXPECT_TRUE(Marked<Velmaro::ToolUtil::UIObjectMask>(r)) << r->gameObject()->name;
  }
}

TEST_F(SceneWiringTest, TheSlingshotIgnoresPressesOnTheOverlayAndPullsWithoutIt) {
  StartGame();
  RunScript("click PlayBtn\nclick WorldBtn_1\nclick LevelBtn_1\nwait 5\n");
  ASSERT_NE(mgr()->Level(), nullptr);
  TY_SlingShot* sling = mgr()->Level()->SlingShot.Get();
  ASSERT_NE(sling, nullptr);
  const int balls = sling->GetCount();

  // The loading overlay covers the view: a pull on the ball is shielded.
  TipsView::Instance()->OpenLoadUI();
  RunScript("shot -2 -1\n", 60 * 12);
  EXPECT_EQ(sling->GetCount(), balls) << "a press on the overlay fired the ball";
  TipsView::Instance()->CloseLoadUI();
  RunScript("shot -2 -1\n", 60 * 12);
  EXPECT_EQ(sling->GetCount(), balls - 1);
}

}  // namespace
