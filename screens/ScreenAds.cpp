/*
 * Forwards the screens' ad requests to the current ad policy, and lets the screens carry on when
 * there is none by running the close or no-ad callback at once.
 */
#include "screens/ScreenAds.h"

#include "sdk/ads/CAd.h"
#include "widgets/TipsView.h"

namespace ScreenAds {

namespace {

// The run's ad policy, or null while the ad layer is not created.
Velmaro::Ad::CAdBase* ScreenAdsPolicy() { return Velmaro::Ad::CAd::instance()->ad.get(); }

}  // namespace

// Only the pointer is captured, so key must outlive the callback, as a string literal does.
Callback Tip(const char* key) {
  return [key] { Velmaro::ToolUtil::TipsView::Instance()->OpenTipsView(key); };
}

void ShowAdAnyway(const std::string& scenes, const std::string& position, Callback close) {
  // Calling an empty std::function throws, so an empty callback is replaced by one that does
  // nothing.
  if (auto* ad = ScreenAdsPolicy()) return ad->ShowAdAnyway(scenes, position, close ? close : [] {});
  if (close) close();
}

void ShowRewardAd(const std::string& scenes, const std::string& position, Callback success, Callback fail,
                  Callback noAd) {
  auto orNothing = [](Callback c) { return c ? c : [] {}; };
  if (auto* ad = ScreenAdsPolicy())
    return ad->ShowRewardAd(scenes, position, orNothing(success), orNothing(fail), orNothing(noAd));
  // Without a policy neither success nor fail runs, so no reward is granted.
  if (noAd) noAd();
}

void ShowBannerAd(const std::string& scenes, const std::string& position) {
  if (auto* ad = ScreenAdsPolicy()) ad->ShowBannerAd(scenes, position);
}

void HideBannerAd(const std::string& scenes, const std::string& position) {
  if (auto* ad = ScreenAdsPolicy()) ad->HideBannerAd(scenes, position);
}

int LevelPassTag() {
  auto* ad = ScreenAdsPolicy();
  // 5 stands in until the policy exists.
  return ad ? ad->AD_LevelPassTag : 5;
}

}  // namespace ScreenAds
