// The hand-test ad panel: its layout wires each button to its call, the
// reward and interstitial faces show the right buttons, and each callback
// runs once before the panel closes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "sdk/ads/TestAdView.h"
#include "tests/support/EngineFixture.h"

using Velmaro::Ad::TestAdView;

namespace {

class TestAdViewTest : public testsupport::EngineFixture {
 protected:
  TestAdView* Panel() {
    engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate(TestAdView::kTemplate));
    RunFrames(1);
    return root->GetComponent<TestAdView>();
  }
  static void Press(const engine::Handle<engine::GameObject>& button) {
    ASSERT_TRUE(button && button->activeInHierarchy());
    button->GetComponent<engine::Button>()->Press();
  }
};

TEST_F(TestAdViewTest, TheRewardFaceRunsTheChosenCallbackOnceAndCloses) {
  TestAdView* view = Panel();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TestAdView::Instance.Get(), view) << "a started panel is the instance";
  EXPECT_FALSE(view->bg->activeSelf());
  int success = 0, skip = 0, noAd = 0;
  view->ShowReward([&] { ++success; }, [&] { ++skip; }, [&] { ++noAd; });
  EXPECT_TRUE(view->bg->activeSelf());
  EXPECT_TRUE(view->rewardSuccess->activeSelf());
  EXPECT_TRUE(view->rewardFail->activeSelf());
  EXPECT_FALSE(view->interClose->activeSelf());
  Press(view->rewardSuccess);
  EXPECT_FALSE(view->bg->activeSelf());
  view->RewardAdSuccess();
  EXPECT_EQ(success, 1);
  view->ShowReward([&] { ++success; }, [&] { ++skip; }, [&] { ++noAd; });
  Press(view->rewardFail);
  EXPECT_EQ(skip, 1);
  EXPECT_EQ(noAd, 0) << "the panel always has an ad";
}

TEST_F(TestAdViewTest, TheInterstitialFaceShowsOnlyItsCloseButton) {
  TestAdView* view = Panel();
  int closed = 0;
  view->ShowInter([&] { ++closed; });
  EXPECT_TRUE(view->interClose->activeSelf());
  EXPECT_FALSE(view->rewardSuccess->activeSelf());
  EXPECT_FALSE(view->rewardFail->activeSelf());
  Press(view->interClose);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view->bg->activeSelf());
}

}  // namespace
