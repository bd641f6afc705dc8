/*
 * Does the bookkeeping of ad requests, apart from the network that serves them. A Show call stores
 * the labels and callbacks of the request; the adapter later reports an outcome, which is logged
 * with those labels, and an outcome that ends the request also runs the matching callback. The
 * callbacks live in AdRuntime's map, with the static slot objects serving only as keys. Finished
 * interstitials and paid rewards move a stored gate time forward, and checkAdTimeOut compares it
 * with the clock.
 */
#include "sdk/ads/CAdBase.h"

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/LogUtility.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/CDataEvenName.h"
#include "sdk/analytics/CashOutCheck.h"
#include "widgets/TipsView.h"

namespace Velmaro::Ad {

using Analytics::CData;
using Analytics::CDataEvenName;
namespace Counters = Analytics::CashOutCheck;

// An empty function erases the entry instead of storing it, so an entry in the map always means a
// callable callback. InvokeOnce relies on this and calls without a further test.
CallbackSlot& CallbackSlot::operator=(std::function<void()> callback) {
  auto& slots = AdRuntime::Current().slots;
  if (callback)
    slots[this] = std::move(callback);
  else
    slots.erase(this);
  return *this;
}

CallbackSlot::operator bool() const {
  // The slots are static and can be asked when no engine exists; Engine::Current() is reached only
  // after this test.
  if (!engine::Engine::HasCurrent()) return false;
  const auto& slots = AdRuntime::Current().slots;
  return slots.find(this) != slots.end();
}

void CallbackSlot::InvokeOnce() {
  if (!engine::Engine::HasCurrent()) return;
  auto& slots = AdRuntime::Current().slots;
  auto it = slots.find(this);
  if (it == slots.end()) return;
  // Moved out and erased before the call, since the callback may store into the same map, and an
  // insertion can rehash it and invalidate the iterator.
  std::function<void()> callback = std::move(it->second);
  slots.erase(it);
  callback();
}

namespace {
// Hides the loading overlay the screens open while they wait for an ad.
void CloseLoadOverlay() { ToolUtil::TipsView::Instance()->CloseLoadUI(); }
}  // namespace

CAdBase::CAdBase() {
  AD_Last_time = engine::Clock::NowLocalString();
  // Uses the base TAG, because CAdMAX sets its own only in its constructor body, which runs after
  // this one.
  Trace("CAdBase");
  setAdLastTime(10);
}

void CAdBase::Trace(const std::string& suffix) const { LogUtility::instance()->Log(TAG + suffix); }

void CAdBase::RewardEvent(const char* name) const { CData::LogAdEvent(name, rewardAdScenes, rewardAdPosition); }

void CAdBase::InterstitialEvent(const char* name) const {
  CData::LogAdEvent(name, interstitialAdScenes, interstitialAdPosition);
}

void CAdBase::Init() { Trace("Init"); }

void CAdBase::SetUIInterfaceListen(OpenUIInterface_SuccessCall success, OpenUIInterface_FailCall fail) {
  OpenUiInterface_successCall = std::move(success);
  OpenUiInterface_failCall = std::move(fail);
}

// Empty by default, so the policy itself needs no such formats; CAdMAX overrides all three.
void CAdBase::ShowMRecAds() {}
void CAdBase::HidMRecAds() {}
void CAdBase::ShowAppOpenAdIfReady() {}

// Only records the request; the override decides whether an ad can be shown. One outcome runs one
// of the three callbacks, and the other two stay in their slots until the next request replaces
// them.
void CAdBase::ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call success,
                           Reward_Skip_Call fail, Reward_NoAd_Call noAd) {
  Trace("ShowRewardAd");
  isAdTime = true;
  rewardAdScenes = scenes;
  rewardAdPosition = position;
  Ad_Succed_Call = std::move(success);
  Ad_Noad_Call = std::move(noAd);
  Ad_Fail_Call = std::move(fail);
  RewardEvent(CDataEvenName::C_Ad_Rewarded_WillDidShow);
}

void CAdBase::RewardAdWillLoad() { RewardEvent(CDataEvenName::C_Ad_Rewarded_Loading); }

void CAdBase::RewardAdLoadSucce() {
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Load_Succed);
  rewardAdHas = true;
}

void CAdBase::RewardAdLoadError() {
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Load_Error);
  rewardAdHas = false;
}

void CAdBase::RewardAdShowSucce() {
  CloseLoadOverlay();
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Show_Succed);
  rewardAdHas = false;
}

void CAdBase::RewardAdShowError() {
  CloseLoadOverlay();
  isAdTime = false;
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Show_Error);
  // A failed display is answered like a missing ad, through the no-ad callback; Ad_Fail_Call is
  // kept for an ad closed without reward.
  Ad_Noad_Call.InvokeOnce();
  rewardAdHas = false;
}

void CAdBase::RewardAdNoAd() {
  CloseLoadOverlay();
  isAdTime = false;
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Show_NoAd);
  Ad_Noad_Call.InvokeOnce();
}

void CAdBase::RewardAdClicked() { RewardEvent(CDataEvenName::C_Ad_Rewarded_Clicked); }

// Logs and closes the overlay without ending the request: isAdTime and the callbacks stay as they
// are. RewardAdReward and RewardAdSkip are the ones that answer the caller.
void CAdBase::RewardAdClose() {
  CloseLoadOverlay();
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Close);
}

void CAdBase::RewardAdSkip() {
  CloseLoadOverlay();
  isAdTime = false;
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Skip);
  Ad_Fail_Call.InvokeOnce();
}

void CAdBase::RewardAdReward() {
  Trace(" RewardAdReward");
  // Cleared before the callback runs, so a callback that starts a new request leaves isAdTime set
  // by that request.
  isAdTime = false;
  RewardEvent(CDataEvenName::C_Ad_Rewarded_Reward);
  Ad_Succed_Call.InvokeOnce();
  setAdLastTime(AD_Between_Rew);
  Counters::RewardAdEA::Instance()->addTime(1);
  Counters::RewardAd24EA::Instance()->addTime(1);
  Counters::RewardAdDayEA::Instance()->addTime(1);
}

void CAdBase::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  Trace(" ShowAdAnyway");
  CData::LogAdEvent(CDataEvenName::C_Ad_showAdAnyway, scenes, position);
  // Counted before the override tests the level, so with AD_Level 3 the third request is the first
  // that can pass.
  showAdAnywayNum += 1;
  interstitialAdScenes = scenes;
  interstitialAdPosition = position;
  Ad_Close_Call = std::move(close);
}

void CAdBase::ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close) {
  Trace(" ShowInterstitialAd");
  isAdTime = true;
  interstitialAdScenes = scenes;
  interstitialAdPosition = position;
  Ad_Close_Call = std::move(close);
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_WillDidShow);
  showInAdNum += 1;
}

void CAdBase::InterstitialAdWillLoad() { InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Loading); }

void CAdBase::InterstitialAdLoadSucce() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Load_Succed);
  interstitialAdHas = true;
}

void CAdBase::InterstitialAdLoadError() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Load_Error);
  interstitialAdHas = false;
}

void CAdBase::InterstitialAdShowSucce() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Show_Succed);
  interstitialAdHas = false;
  // Interstitials are counted when displayed, rewarded ads only when they pay out.
  Counters::InterstitialAd24EA::Instance()->addTime(1);
  Counters::InterstitialAdEA::Instance()->addTime(1);
  Counters::InterstitialAdDayEA::Instance()->addTime(1);
}

// The request ends here, so its caller is answered: a close callback left in
// its slot would keep a screen waiting for an ad that never comes.
void CAdBase::InterstitialAdShowError() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Show_Error);
  isAdTime = false;
  interstitialAdHas = false;
  Ad_Close_Call.InvokeOnce();
}

void CAdBase::InterstitialAdClicked() { InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Clicked); }

void CAdBase::EndInterstitial() {
  // The gate shuts before the callback runs, so a paced request made from inside the callback is
  // already held back. With AD_Between 60, an ad closed at 12:00:00 sets the gate to 12:01:00.
  setAdLastTime(AD_Between);
  isAdTime = false;
  Ad_Close_Call.InvokeOnce();
  interstitialAdHas = false;
}

void CAdBase::InterstitialAdClose() {
  EndInterstitial();
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Close);
}

void CAdBase::InterstitialAdSkip() {
  EndInterstitial();
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Skip);
}

// No ad was seen, so the gate time is left alone and the next request is not delayed by this one.
void CAdBase::InterstitialAdNoAd() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Show_NoAd);
  isAdTime = false;
  Ad_Close_Call.InvokeOnce();
}

// Ends a request that the pacing rule refused. The close callback still runs, so the screen goes
// on as if an ad had finished.
void CAdBase::InterstitialAdCD() {
  InterstitialEvent(CDataEvenName::C_Ad_Interstitial_Show_CD);
  isAdTime = false;
  Ad_Close_Call.InvokeOnce();
}

void CAdBase::BannerAdShowSucce() {
  CData::LogAdEvent(CDataEvenName::C_Ad_Banner_Show_Succed, bannerAdScenes, bannerAdPosition);
}

void CAdBase::ShowBannerAd(const std::string& scenes, const std::string& position) {
  Trace("ShowBanner");
  bannerAdScenes = scenes;
  bannerAdPosition = position;
  CData::LogAdEvent(CDataEvenName::C_Ad_Banner_Load_Succed, scenes, position);
}

// Logs the labels it is given and leaves the stored banner labels unchanged.
void CAdBase::HideBannerAd(const std::string& scenes, const std::string& position) {
  Trace("HideBanner");
  CData::LogAdEvent(CDataEvenName::C_Ad_Banner_DidHide, scenes, position);
}

void CAdBase::DestroyBanner(const std::string& /*scenes*/, const std::string& /*position*/) { Trace("DestroyBanner"); }

void CAdBase::setAdLastTime(int a) {
  AD_Last_time = engine::Clock::FormatLocal(engine::Clock::Now() + std::chrono::seconds(a));
  engine::Prefs::SetString(AD_LAST_TIME_KEY, AD_Last_time);
  engine::Prefs::Save();
}

std::string CAdBase::getAdLastTime() {
  if (engine::Prefs::HasKey(AD_LAST_TIME_KEY))
    AD_Last_time = engine::Prefs::GetString(AD_LAST_TIME_KEY);
  else
    AD_Last_time = engine::Clock::NowLocalString();
  return AD_Last_time;
}

bool CAdBase::checkAdTimeOut() {
  engine::Clock::TimePoint gate;
  // The stored text is read again at each check, and an unreadable one opens the gate rather than
  // blocking ads. With a gate of 12:01:00 the result is false at 12:00:59 and true from 12:01:00.
  if (!engine::Clock::ParseLocal(getAdLastTime(), gate)) return true;
  return gate <= engine::Clock::Now();
}

}  // namespace Velmaro::Ad
