/*
 * Connects the policy in CAdBase to the mediation service. Init sets the ready handler, key and
 * user id, then starts the service; OnSdkInitialized starts attribution, installs the handlers of
 * each format and requests the first ads. Rewarded and interstitial requests are recorded in the
 * base class before a ready ad is shown or its absence is reported. Service events return through
 * the On... handlers, which turn them into base-class outcomes, schedule retries of failed loads
 * and fetch the next ad once one is used. Revenue events of all five formats end in ReportRevenue.
 */
#include "sdk/ads/CAdMAX.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/LogUtility.h"
#include "framework/core/WaitToDoSomething.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/analytics/AnalyticsRuntime.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/GamePlayer.h"
#include "sdk/analytics/NumberText.h"

namespace Velmaro::Ad {

using services::AdFormat;

namespace ad_max {

// A float in its shortest form ("0.25", "1", "0.73105276").
std::string FloatText(float v) {
  // The shortest form of a float takes far fewer than 32 characters, so the conversion cannot run
  // out of room and res.ec needs no test.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace ad_max

CAdMAX::CAdMAX() : CAdMAX(AdConfig::Load()) {}

CAdMAX::CAdMAX(const AdConfig& config)
    : bannerAdUnitId(config.bannerAdUnitId),
      interstitialAdUnitId(config.interstitialAdUnitId),
      rewardedAdsAdUnitId(config.rewardedAdsAdUnitId),
      AppOpenAdUnitId(config.AppOpenAdUnitId),
      mrecAdUnitId(config.mrecAdUnitId),
      _sdkKey(config.sdkKey),
      _appToken(config.appToken) {
  // Assigned in the body because TAG belongs to the base class, which an initialiser list here
  // cannot reach.
  TAG = "Velmaro CAdMAX";
}

void CAdMAX::Init() {
  CAdBase::Init();
  Trace("Init");
  services::AdMediationService& service = MediationService();
  // Set before InitializeSdk, so the handler is in place however soon the service reports. It
  // captures this, as do the format handlers below, so the adapter must live as long as the
  // service can call them.
  service.SetInitializedHandler([this](const services::AdSdkConfiguration&) { OnSdkInitialized(); });
  std::string userId = engine::Prefs::GetString(kUserIdKey);
  // A stored id of zero or one character counts as missing. A new one is then made and stored, and
  // later runs find it and keep the same id.
  if (userId.size() <= 1) {
    userId = GamePlayer::NewUuid();
    engine::Prefs::SetString(kUserIdKey, userId);
  }
  service.SetSdkKey(_sdkKey);
  service.SetUserId(userId);
  // The parameter is added here, ahead of StartAttribution, which runs only once the service
  // reports that it is initialised.
  if (auto* attribution = Analytics::AttributionServiceOrNull())
    attribution->AddSessionCallbackParameter(kUserIdKey, userId);
  // Comes last: the handler, the key and the user id must be set before the service starts.
  service.InitializeSdk();
}

// The order matters: attribution starts before any ad can earn revenue to report, and the app-open
// handlers are installed before the closing call that may show such an ad.
void CAdMAX::OnSdkInitialized() {
  Trace(" OnSdkInitialized");
  StartAttribution();
  InitializeRewardedAds();
  InitializeInterstitialAds();
  InitializeMRecAds();
  InitializeBannerAds();
  InitializeAppOpenAds();
  ShowAppOpenAdIfReady();
}

void CAdMAX::StartAttribution() {
  services::AttributionService* attribution = Analytics::AttributionServiceOrNull();
  // Attribution is optional. Without it the ad formats are still initialised, and ReportRevenue
  // drops what it is given.
  if (!attribution) {
    engine::Log::Warning("ads: no attribution service installed; attribution is not started");
    return;
  }
  services::AttributionConfig config;
  config.appToken = _appToken;
  config.environment = services::AttributionEnvironment::Production;
  config.logLevel = services::AttributionLogLevel::Suppress;
  config.attributionChanged = [this](const services::AttributionInfo& info) { attributionChangedDelegate(info); };
  config.callbackObjectName = "VelmaroSDK";
  attribution->Start(config);
}

void CAdMAX::InitializeRewardedAds() {
  services::AdEvents& e = MediationService().Events(AdFormat::Rewarded);
  e.loaded = [this](const std::string& id, const services::AdInfo& i) { OnRewardedAdLoadedEvent(id, i); };
  e.loadFailed = [this](const std::string& id, const services::AdErrorInfo& er) { OnRewardedAdLoadFailedEvent(id, er); };
  e.displayed = [this](const std::string& id, const services::AdInfo& i) { OnRewardedAdDisplayedEvent(id, i); };
  e.displayFailed = [this](const std::string& id, const services::AdErrorInfo& er, const services::AdInfo& i) {
    OnRewardedAdFailedToDisplayEvent(id, er, i);
  };
  e.clicked = [this](const std::string& id, const services::AdInfo& i) { OnRewardedAdClickedEvent(id, i); };
  e.rewardReceived = [this](const std::string& id, const services::AdReward& r, const services::AdInfo& i) {
    OnRewardedAdReceivedRewardEvent(id, r, i);
  };
  e.hidden = [this](const std::string& id, const services::AdInfo& i) { OnRewardedAdHiddenEvent(id, i); };
  e.revenuePaid = [this](const std::string& id, const services::AdInfo& i) { OnRewardedAdRevenuePaidEvent(id, i); };
  // Requested after the handlers are set, so that even a result delivered during the call reaches
  // them.
  LoadRewardedAd();
}

void CAdMAX::InitializeInterstitialAds() {
  services::AdEvents& e = MediationService().Events(AdFormat::Interstitial);
  e.loaded = [this](const std::string& id, const services::AdInfo& i) { OnInterstitialLoadedEvent(id, i); };
  e.loadFailed = [this](const std::string& id, const services::AdErrorInfo& er) { OnInterstitialLoadFailedEvent(id, er); };
  e.displayed = [this](const std::string& id, const services::AdInfo& i) { OnInterstitialDisplayedEvent(id, i); };
  e.displayFailed = [this](const std::string& id, const services::AdErrorInfo& er, const services::AdInfo& i) {
    OnInterstitialAdFailedToDisplayEvent(id, er, i);
  };
  e.clicked = [this](const std::string& id, const services::AdInfo& i) { OnInterstitialClickedEvent(id, i); };
  e.hidden = [this](const std::string& id, const services::AdInfo& i) { OnInterstitialHiddenEvent(id, i); };
  e.revenuePaid = [this](const std::string& id, const services::AdInfo& i) { OnInterstitialAdRevenuePaidEvent(id, i); };
  LoadInterstitial();
}

void CAdMAX::InitializeMRecAds() {
  services::AdMediationService& service = MediationService();
  // The view is created before LoadMRecAds, which addresses it by the same unit id.
  service.CreateAdView(AdFormat::MRec, mrecAdUnitId, services::AdViewPosition::CenterLeft);
  services::AdEvents& e = service.Events(AdFormat::MRec);
  e.loaded = [this](const std::string& id, const services::AdInfo& i) { OnMRecAdLoadedEvent(id, i); };
  e.loadFailed = [this](const std::string& id, const services::AdErrorInfo& er) { OnMRecAdLoadFailedEvent(id, er); };
  e.clicked = [this](const std::string& id, const services::AdInfo& i) { OnMRecAdClickedEvent(id, i); };
  e.revenuePaid = [this](const std::string& id, const services::AdInfo& i) { OnMRecAdRevenuePaidEvent(id, i); };
  e.expanded = [this](const std::string& id, const services::AdInfo& i) { OnMRecAdExpandedEvent(id, i); };
  e.collapsed = [this](const std::string& id, const services::AdInfo& i) { OnMRecAdCollapsedEvent(id, i); };
  LoadMRecAds();
}

// Unlike the rewarded, interstitial and rectangle set-up, this one requests no load of its own;
// the first loaded event shows the banner through LoadSuccCallback.
void CAdMAX::InitializeBannerAds() {
  services::AdMediationService& service = MediationService();
  service.CreateAdView(AdFormat::Banner, bannerAdUnitId, services::AdViewPosition::BottomCenter);
  service.SetAdViewExtraParameter(AdFormat::Banner, bannerAdUnitId, "adaptive_banner", "false");
  service.SetAdViewBackgroundColor(AdFormat::Banner, bannerAdUnitId, engine::Color(0, 0, 0, 0));
  services::AdEvents& e = service.Events(AdFormat::Banner);
  e.loaded = [this](const std::string& id, const services::AdInfo& i) { OnBannerAdLoadedEvent(id, i); };
  e.loadFailed = [this](const std::string& id, const services::AdErrorInfo& er) { OnBannerAdLoadFailedEvent(id, er); };
  e.clicked = [this](const std::string& id, const services::AdInfo& i) { OnBannerAdClickedEvent(id, i); };
  e.revenuePaid = [this](const std::string& id, const services::AdInfo& i) { OnBannerAdRevenuePaidEvent(id, i); };
  e.expanded = [this](const std::string& id, const services::AdInfo& i) { OnBannerAdExpandedEvent(id, i); };
  e.collapsed = [this](const std::string& id, const services::AdInfo& i) { OnBannerAdCollapsedEvent(id, i); };
}

// There is no loaded handler, so an app-open ad that finishes loading waits until the next
// ShowAppOpenAdIfReady call shows it.
void CAdMAX::InitializeAppOpenAds() {
  services::AdEvents& e = MediationService().Events(AdFormat::AppOpen);
  e.hidden = [this](const std::string& id, const services::AdInfo& i) { OnAppOpenDismissedEvent(id, i); };
  e.revenuePaid = [this](const std::string& id, const services::AdInfo& i) { OnAppOpenAdRevenuePaidEvent(id, i); };
}

void CAdMAX::ShowMRecAds() {
  Trace(" ShowMRecAds");
  MediationService().ShowAd(AdFormat::MRec, mrecAdUnitId);
  MediationService().StartAdViewAutoRefresh(AdFormat::MRec, mrecAdUnitId);
}

void CAdMAX::HidMRecAds() {
  Trace(" HidMRecAds");
  MediationService().HideAd(AdFormat::MRec, mrecAdUnitId);
  // Reloading while hidden prepares new content for the next show, and also stops the auto-refresh
  // that ShowMRecAds started.
  LoadMRecAds();
}

void CAdMAX::ShowAppOpenAdIfReady() {
  services::AdMediationService& service = MediationService();
  bool ready = service.IsAdReady(AdFormat::AppOpen, AppOpenAdUnitId);
  // The first call skips the time gate, which the base constructor has just shut for 10 seconds,
  // and leaves it unchanged. Later calls need an open gate; while it is shut they neither show nor
  // load.
  if (isFirstOpen) {
    if (ready)
      service.ShowAd(AdFormat::AppOpen, AppOpenAdUnitId);
    else
      service.LoadAd(AdFormat::AppOpen, AppOpenAdUnitId);
  } else if (checkAdTimeOut()) {
    if (ready) {
      service.ShowAd(AdFormat::AppOpen, AppOpenAdUnitId);
      // An app-open ad shares the gate with interstitials, so showing one here holds back paced
      // interstitials for AD_Between seconds as well.
      setAdLastTime(AD_Between);
    } else {
      service.LoadAd(AdFormat::AppOpen, AppOpenAdUnitId);
    }
  }
  isFirstOpen = false;
}

void CAdMAX::ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call successCall,
                          Reward_Skip_Call failCall, Reward_NoAd_Call noAdCall) {
  CAdBase::ShowRewardAd(scenes, position, std::move(successCall), std::move(failCall), std::move(noAdCall));
  // Must be reset before the ad is shown: a true left from the previous ad would make the hidden
  // handler pay out for an ad that earned nothing.
  isRewardOK = false;
  if (MediationService().IsAdReady(AdFormat::Rewarded, rewardedAdsAdUnitId))
    MediationService().ShowAd(AdFormat::Rewarded, rewardedAdsAdUnitId);
  else
    RewardAdNoAd();
}

void CAdMAX::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  // Passes a copy of close, because the original is still needed for ShowInterstitialAd below. The
  // stored copy is what InterstitialAdCD runs when the request is refused.
  CAdBase::ShowAdAnyway(scenes, position, close);
  // These two positions skip the gate, the chance and the level, but the base call above has
  // already counted them, so they bring later paced requests closer to AD_Level.
  if (position == "TY_WinPanel" || position == "RestartGame") {
    LogUtility::instance()->Log("ShowAdAnyway 必现 ");
    ShowInterstitialAd(scenes, position, std::move(close));
    return;
  }
  float r = engine::Random::Value();
  bool t = checkAdTimeOut();
  Trace(" this.checkAdTimeOut():" + std::string(ad_max::BoolText(t)) + " rand:" + ad_max::FloatText(r) +
        " this.AD_Random:" + Analytics::ShortestNumber(AD_Random) + " this.showAdAnywayNum:" +
        std::to_string(showAdAnywayNum) + " this.AD_Level:" + std::to_string(AD_Level));
  // All three conditions must hold. With AD_Level 3 and AD_Random 1.0, requests one and two are
  // refused by the count; the third passes with r = 0.4 if the gate is open. With AD_Random 0.25
  // the same draw would be refused.
  if (t && r <= AD_Random && showAdAnywayNum >= AD_Level) {
    Trace(" timeOut OK,Random OK,Level OK");
    ShowInterstitialAd(scenes, position, std::move(close));
  } else {
    InterstitialAdCD();
  }
}

void CAdMAX::ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close) {
  // Stores the callback before anything is shown, since either branch below may lead to an outcome
  // that has to answer it. After ShowAdAnyway this replaces the copy stored there.
  CAdBase::ShowInterstitialAd(scenes, position, std::move(close));
  if (MediationService().IsAdReady(AdFormat::Interstitial, interstitialAdUnitId)) {
    MediationService().ShowAd(AdFormat::Interstitial, interstitialAdUnitId);
  } else {
    InterstitialAdNoAd();
    // The caller has been answered by now, so the app-open ad is an extra that no callback waits
    // for. InterstitialAdNoAd does not shut the gate, so an open gate still lets it through.
    ShowAppOpenAdIfReady();
  }
}

void CAdMAX::ShowBannerAd(const std::string& scenes, const std::string& position) {
  CAdBase::ShowBannerAd(scenes, position);
  MediationService().ShowAd(AdFormat::Banner, bannerAdUnitId);
}

void CAdMAX::HideBannerAd(const std::string& scenes, const std::string& position) {
  CAdBase::HideBannerAd(scenes, position);
  MediationService().HideAd(AdFormat::Banner, bannerAdUnitId);
}

void CAdMAX::DestroyBanner(const std::string& scenes, const std::string& position) {
  CAdBase::DestroyBanner(scenes, position);
  MediationService().DestroyAdView(AdFormat::Banner, bannerAdUnitId);
}

void CAdMAX::LoadRewardedAd() {
  Trace(" LoadRewardedAd");
  // Logs the loading event first, so it precedes the load result even if that arrives during
  // LoadAd.
  RewardAdWillLoad();
  MediationService().LoadAd(AdFormat::Rewarded, rewardedAdsAdUnitId);
}

void CAdMAX::LoadInterstitial() {
  Trace(" LoadInterstitial");
  InterstitialAdWillLoad();
  MediationService().LoadAd(AdFormat::Interstitial, interstitialAdUnitId);
}

void CAdMAX::LoadMRecAds() {
  // Auto-refresh is stopped before the explicit load, so the two do not both fetch content;
  // ShowMRecAds starts it again.
  MediationService().StopAdViewAutoRefresh(AdFormat::MRec, mrecAdUnitId);
  MediationService().LoadAd(AdFormat::MRec, mrecAdUnitId);
}

// Goes through the full show path, so each loaded banner also replaces the stored scene and
// position with "default" and logs an event under those labels.
void CAdMAX::LoadSuccCallback() { ShowBannerAd("default", "default"); }

// Delays a failed load by a power of two: the first failure waits 2, the second 4, the sixth 64,
// and later ones stay at 64 because the exponent is capped at 6. attempt is a reference to the
// format's own counter, which its loaded handler sets back to 0.
void CAdMAX::RetryLoad(int32_t& attempt, void (CAdMAX::*load)()) {
  attempt += 1;
  float delay = static_cast<float>(1 << std::min(6, attempt));
  // The load method is captured by value along with this, so the adapter must still exist when the
  // wait ends.
  ToolUtil::WaitToDoSomething::Instance()->WaitForTimeToDo(delay, [this, load] { (this->*load)(); });
}

void CAdMAX::ReportRevenue(const services::AdInfo& info) {
  services::AttributionService* attribution = Analytics::AttributionServiceOrNull();
  if (!attribution) return;
  services::AdRevenue revenue("mediation_sdk");
  // The amount is passed on as it comes and labelled as US dollars, with no conversion here.
  revenue.SetRevenue(info.revenue, "USD");
  revenue.network = info.networkName;
  revenue.adUnit = info.adUnitIdentifier;
  revenue.placement = info.placement;
  attribution->TrackAdRevenue(revenue);
}

// Rewarded.
void CAdMAX::OnRewardedAdLoadedEvent(const std::string&, const services::AdInfo&) {
  RewardAdLoadSucce();
  // A success ends the series of failures, so the next failed load starts again with the shortest
  // delay.
  rewardedAdsRetryAttempt = 0;
}
void CAdMAX::OnRewardedAdLoadFailedEvent(const std::string&, const services::AdErrorInfo&) {
  RewardAdLoadError();
  RetryLoad(rewardedAdsRetryAttempt, &CAdMAX::LoadRewardedAd);
}
void CAdMAX::OnRewardedAdDisplayedEvent(const std::string&, const services::AdInfo&) { RewardAdShowSucce(); }
void CAdMAX::OnRewardedAdFailedToDisplayEvent(const std::string&, const services::AdErrorInfo&,
                                              const services::AdInfo&) {
  RewardAdShowError();
  // The failed request is answered first, then a replacement is loaded for the next one.
  LoadRewardedAd();
}
void CAdMAX::OnRewardedAdClickedEvent(const std::string&, const services::AdInfo&) { RewardAdClicked(); }
void CAdMAX::OnRewardedAdReceivedRewardEvent(const std::string&, const services::AdReward&, const services::AdInfo&) {
  // Only noted here. The payout waits for the hidden event, so the caller's success callback runs
  // after the ad has left the screen.
  isRewardOK = true;
}
void CAdMAX::OnRewardedAdHiddenEvent(const std::string&, const services::AdInfo&) {
  // Decides the request: reward received and then hidden pays out, hidden alone counts as skipped.
  // This relies on the reward event arriving before the hidden one.
  if (isRewardOK)
    RewardAdReward();
  else
    RewardAdSkip();
  LoadRewardedAd();
}
void CAdMAX::OnRewardedAdRevenuePaidEvent(const std::string&, const services::AdInfo& info) { ReportRevenue(info); }

// Interstitial.
void CAdMAX::OnInterstitialLoadedEvent(const std::string&, const services::AdInfo&) {
  InterstitialAdLoadSucce();
  interstitialRetryAttempt = 0;
}
void CAdMAX::OnInterstitialLoadFailedEvent(const std::string&, const services::AdErrorInfo&) {
  InterstitialAdLoadError();
  RetryLoad(interstitialRetryAttempt, &CAdMAX::LoadInterstitial);
}
void CAdMAX::OnInterstitialDisplayedEvent(const std::string&, const services::AdInfo&) { InterstitialAdShowSucce(); }
void CAdMAX::OnInterstitialAdFailedToDisplayEvent(const std::string&, const services::AdErrorInfo&,
                                                  const services::AdInfo&) {
  InterstitialAdShowError();
  LoadInterstitial();
}
void CAdMAX::OnInterstitialClickedEvent(const std::string&, const services::AdInfo&) { InterstitialAdClicked(); }
void CAdMAX::OnInterstitialHiddenEvent(const std::string&, const services::AdInfo&) {
  // Runs the close callback before the next load is requested, so a request made inside that
  // callback comes ahead of the load.
  InterstitialAdClose();
  LoadInterstitial();
}
void CAdMAX::OnInterstitialAdRevenuePaidEvent(const std::string&, const services::AdInfo& info) {
  ReportRevenue(info);
}

// Medium rectangle.
void CAdMAX::OnMRecAdLoadedEvent(const std::string&, const services::AdInfo&) {
  Trace(" OnMRecAdLoadedEvent");
  mrecAdsRetryAttempt = 0;
}
void CAdMAX::OnMRecAdLoadFailedEvent(const std::string&, const services::AdErrorInfo&) {
  Trace(" OnMRecAdLoadFailedEvent");
  // Shares the delay rule of the full-screen formats but keeps its own counter, so failures of one
  // format do not lengthen the waits of another.
  RetryLoad(mrecAdsRetryAttempt, &CAdMAX::LoadMRecAds);
}
void CAdMAX::OnMRecAdClickedEvent(const std::string&, const services::AdInfo&) { Trace(" OnMRecAdClickedEvent"); }
void CAdMAX::OnMRecAdRevenuePaidEvent(const std::string&, const services::AdInfo& info) {
  Trace(" OnMRecAdRevenuePaidEvent");
  ReportRevenue(info);
}
void CAdMAX::OnMRecAdExpandedEvent(const std::string&, const services::AdInfo&) { Trace(" OnMRecAdExpandedEvent"); }
void CAdMAX::OnMRecAdCollapsedEvent(const std::string&, const services::AdInfo&) { Trace(" OnMRecAdCollapsedEvent"); }

// Banner: each load shows it again; the service loads and refreshes it by itself.
void CAdMAX::OnBannerAdLoadedEvent(const std::string&, const services::AdInfo&) { LoadSuccCallback(); }
void CAdMAX::OnBannerAdLoadFailedEvent(const std::string&, const services::AdErrorInfo&) {}
void CAdMAX::OnBannerAdClickedEvent(const std::string&, const services::AdInfo&) {}
void CAdMAX::OnBannerAdRevenuePaidEvent(const std::string&, const services::AdInfo& info) { ReportRevenue(info); }
void CAdMAX::OnBannerAdExpandedEvent(const std::string&, const services::AdInfo&) {}
void CAdMAX::OnBannerAdCollapsedEvent(const std::string&, const services::AdInfo&) {}

// App-open.
void CAdMAX::OnAppOpenDismissedEvent(const std::string&, const services::AdInfo&) {
  // Loads the next ad at once, so that a later ShowAppOpenAdIfReady can find one ready.
  MediationService().LoadAd(AdFormat::AppOpen, AppOpenAdUnitId);
}
void CAdMAX::OnAppOpenAdRevenuePaidEvent(const std::string&, const services::AdInfo& info) {
  Trace(" OnAppOpenAdRevenuePaidEvent");
  ReportRevenue(info);
}

void CAdMAX::attributionChangedDelegate(const services::AttributionInfo& attribution) {
  Trace(" attributionChangedDelegate " + attribution.trackerName);
  // The event name is built from the tracker name: a tracker called "Spring" gives "CF_Spring", so
  // each tracker gets an event of its own.
  Analytics::CData::LogEvent("CF_" + attribution.trackerName);
}

}  // namespace Velmaro::Ad
