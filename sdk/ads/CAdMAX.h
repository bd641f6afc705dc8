// The mediation adapter: connects the ad policy to the ad mediation service
// and the attribution service. It gives both a per-install user id, starts
// them, maps every notification of the five formats onto the policy's
// outcome operations, reloads ads after use and after failures (waiting 2,
// 4, 8, ... 64 s), applies the pacing rule and the app-open rule, and reports
// the revenue of every paid impression to the attribution service.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/ads/AdConfig.h"
#include "sdk/ads/CAdBase.h"
#include "services/ads/AdMediationService.h"
#include "services/attribution/AttributionService.h"

namespace Velmaro::Ad {

class CAdMAX : public CAdBase {
 public:
  static constexpr const char* kUserIdKey = "Velmaro_USER_ID";

  // The accounts of content/config.
  CAdMAX();
  explicit CAdMAX(const AdConfig& config);

  int32_t interstitialRetryAttempt = 0;
  int32_t rewardedAdsRetryAttempt = 0;
  int32_t mrecAdsRetryAttempt = 0;
  bool isFirstOpen = true;  // the next app-open attempt is the run's first
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdsAdUnitId;
  std::string AppOpenAdUnitId;
  std::string mrecAdUnitId;
  bool isRewardOK = false;  // the rewarded ad on screen has granted its reward

  void Init() override;
  void ShowMRecAds() override;
  void HidMRecAds() override;
  // First attempt of the run: show a ready app-open ad (else load one),
  // gate untouched. Later: only with the gate open, and a shown one shuts it
  // for AD_Between seconds.
  void ShowAppOpenAdIfReady() override;
  void ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call successCall,
                    Reward_Skip_Call failCall, Reward_NoAd_Call noAdCall) override;
  // The pacing rule: "TY_WinPanel" and "RestartGame" always go through;
  // others need the gate open, a draw within AD_Random and showAdAnywayNum
  // at least AD_Level, or they are refused at once (InterstitialAdCD).
  void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) override;
  void ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close) override;
  void ShowBannerAd(const std::string& scenes, const std::string& position) override;
  void HideBannerAd(const std::string& scenes, const std::string& position) override;
  void DestroyBanner(const std::string& scenes, const std::string& position) override;

  void LoadRewardedAd();
  void LoadInterstitial();
  void LoadMRecAds();
  void LoadSuccCallback();

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const services::AdErrorInfo& error);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const services::AdErrorInfo& error,
                                        const services::AdInfo& info);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const services::AdReward& reward,
                                       const services::AdInfo& info);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& info);

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const services::AdErrorInfo& error);
  void OnInterstitialDisplayedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const services::AdErrorInfo& error,
                                            const services::AdInfo& info);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnInterstitialAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& info);

  void OnMRecAdLoadedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnMRecAdLoadFailedEvent(const std::string& adUnitId, const services::AdErrorInfo& error);
  void OnMRecAdClickedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnMRecAdExpandedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnMRecAdCollapsedEvent(const std::string& adUnitId, const services::AdInfo& info);

  void OnBannerAdLoadedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const services::AdErrorInfo& error);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnBannerAdExpandedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnBannerAdCollapsedEvent(const std::string& adUnitId, const services::AdInfo& info);

  void OnAppOpenDismissedEvent(const std::string& adUnitId, const services::AdInfo& info);
  void OnAppOpenAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& info);

  // The installation's attribution became known: "CF_" + its tracker name.
  void attributionChangedDelegate(const services::AttributionInfo& attribution);

 private:
  void OnSdkInitialized();
  void StartAttribution();
  void InitializeRewardedAds();
  void InitializeInterstitialAds();
  void InitializeMRecAds();
  void InitializeBannerAds();
  void InitializeAppOpenAds();
  // One more failed load of a format: waits 2^min(6, attempt) s, then reloads.
  void RetryLoad(int32_t& attempt, void (CAdMAX::*load)());
  void ReportRevenue(const services::AdInfo& info);

  std::string _sdkKey;
  std::string _appToken;
};

}  // namespace Velmaro::Ad
