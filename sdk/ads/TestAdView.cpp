/*
 * Puts the panel into one of two layouts and keeps the caller's callbacks until a button is
 * pressed. ShowReward and ShowInter set the buttons and store the callbacks; the button methods,
 * reached by name through UIMethods, take one callback out, run it and hide the background. A
 * callback that was not chosen stays stored until the next call of the same Show method replaces
 * it.
 */
#include "sdk/ads/TestAdView.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIEvent.h"

namespace Velmaro::Ad {

namespace test_ad_view {

void SetShown(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

// Runs a stored callback once: a second press of the same button does nothing.
void RunOnce(std::function<void()>& callback) {
  // The slot is emptied before the call, so a nested press finds nothing to run and a callback
  // stored meanwhile is not erased. The explicit null is needed because a moved-from std::function
  // has an unspecified value.
  std::function<void()> run = std::move(callback);
  callback = nullptr;
  if (run) run();
}

// The panel's buttons name these calls in its layout.
const bool kMethodsRegistered = [] {
  auto bind = [](const char* method, void (TestAdView::*call)()) {
    // The cast to TestAdView is unchecked and relies on this type name, which matches the
    // component registration at the end of the file.
    engine::UIMethods::Register("Velmaro.Ad.TestAdView", method,
                                [call](engine::Component* c, const engine::Json&) { (static_cast<TestAdView*>(c)->*call)(); });
  };
  bind("RewardAdSuccess", &TestAdView::RewardAdSuccess);
  bind("RewardAdFail", &TestAdView::RewardAdFail);
  bind("InterClose", &TestAdView::InterClose);
  return true;
}();

}  // namespace test_ad_view

void TestAdView::Reflect(engine::Fields<TestAdView>& f) {
  f("bg", &TestAdView::bg)("rewardSuccess", &TestAdView::rewardSuccess)("rewardFail", &TestAdView::rewardFail)(
      "interClose", &TestAdView::interClose);
}

void TestAdView::Start() { Instance = this; }

void TestAdView::ShowReward(CAdBase::Reward_Succe_Call SucceCall, CAdBase::Reward_Skip_Call SkipCall,
                            CAdBase::Reward_NoAd_Call NoAdCall) {
  test_ad_view::SetShown(bg, true);
  test_ad_view::SetShown(rewardSuccess, true);
  test_ad_view::SetShown(rewardFail, true);
  test_ad_view::SetShown(interClose, false);
  _succeCall = std::move(SucceCall);
  _skipCall = std::move(SkipCall);
  _noAdCall = std::move(NoAdCall);
}

void TestAdView::ShowInter(CAdBase::In_Close_Call CloseCall) {
  test_ad_view::SetShown(bg, true);
  test_ad_view::SetShown(interClose, true);
  test_ad_view::SetShown(rewardSuccess, false);
  test_ad_view::SetShown(rewardFail, false);
  _closeCall = std::move(CloseCall);
}

void TestAdView::RewardAdSuccess() {
  test_ad_view::RunOnce(_succeCall);
  End();
}

void TestAdView::RewardAdFail() {
  test_ad_view::RunOnce(_skipCall);
  End();
}

void TestAdView::InterClose() {
  test_ad_view::RunOnce(_closeCall);
  End();
}

// The buttons keep their own active state; both Show methods set all four objects again.
void TestAdView::End() { test_ad_view::SetShown(bg, false); }

}  // namespace Velmaro::Ad

GLASSFALL_COMPONENT_NAMED(Velmaro::Ad::TestAdView, "Velmaro.Ad.TestAdView")
