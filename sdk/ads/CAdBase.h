// The ad policy: when a paced interstitial may appear (the time gate, the
// request count and the chance threshold), which callbacks a pending request
// answers, and which analytics event and milestone counter each outcome
// produces. The mediation adapter (CAdMAX) derives from it and forwards every
// outcome of the network here. One per run, reached as CAd::instance()->ad.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Velmaro::Ad {

// A class-wide callback slot whose content belongs to the running engine, so
// every run (and every test) starts with it empty. Filling replaces what it
// held, and the replaced callback never runs.
class CallbackSlot {
 public:
  CallbackSlot& operator=(std::function<void()> callback);
  explicit operator bool() const;
  // Takes the callback out, leaving the slot empty, then runs it (when there
  // was one): each stored callback runs at most once, and a callback that
  // fills the slot again keeps what it stored.
  void InvokeOnce();
};

class CAdBase {
 public:
  using Reward_Succe_Call = std::function<void()>;
  using Reward_NoAd_Call = std::function<void()>;
  using Reward_Skip_Call = std::function<void()>;
  using In_Close_Call = std::function<void()>;
  using OpenUIInterface_SuccessCall = std::function<void()>;
  using OpenUIInterface_FailCall = std::function<void()>;

  // Held for the host; the ad layer never runs the two interface hooks.
  static inline CallbackSlot OpenUiInterface_successCall;
  static inline CallbackSlot OpenUiInterface_failCall;
  static inline CallbackSlot Ad_Succed_Call;  // rewarded ad paid out
  static inline CallbackSlot Ad_Noad_Call;    // no rewarded ad could be shown
  static inline CallbackSlot Ad_Fail_Call;    // rewarded ad closed without reward
  static inline CallbackSlot Ad_Close_Call;   // interstitial request finished

  // Shuts the gate for 10 s, whatever an earlier run stored.
  CAdBase();
  virtual ~CAdBase() = default;
  CAdBase(const CAdBase&) = delete;
  CAdBase& operator=(const CAdBase&) = delete;

  std::string AD_LAST_TIME_KEY = "VELMARO_AD_LAST_TIME_KEY";
  bool rewardAdHas = false;
  std::string rewardAdScenes;
  std::string rewardAdPosition;
  bool interstitialAdHas = false;
  std::string interstitialAdScenes;
  std::string interstitialAdPosition;
  std::string bannerAdScenes;
  std::string bannerAdPosition;
  int32_t showAdAnywayNum = 0;  // ShowAdAnyway requests this run, refused ones included
  int32_t showInAdNum = 0;      // ShowInterstitialAd requests this run
  int32_t AD_Level = 3;         // paced interstitials need showAdAnywayNum at least this high
  int32_t AD_Between = 60;      // seconds the gate stays shut after an interstitial or app-open ad
  int32_t AD_Between_Rew = 60;  // seconds the gate stays shut after a rewarded ad paid out
  double AD_Random = 1.0;       // chance threshold of the pacing rule
  int32_t AD_FixAd_Time = 60;   // held for the host; not read here
  int32_t AD_LevelPassTag = 5;  // level period the win panel reads
  std::string AD_Last_time;     // the gate time, "yyyy-MM-dd HH:mm:ss"
  bool isAdTime = false;        // an ad request is in progress
  std::string TAG = "Velmaro CAdBase ";

  virtual void Init();
  virtual void SetUIInterfaceListen(OpenUIInterface_SuccessCall success, OpenUIInterface_FailCall fail);
  virtual void ShowMRecAds();
  virtual void HidMRecAds();
  virtual void ShowAppOpenAdIfReady();
  virtual void ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call success,
                            Reward_Skip_Call fail, Reward_NoAd_Call noAd);
  virtual void RewardAdWillLoad();
  virtual void RewardAdLoadSucce();
  virtual void RewardAdLoadError();
  virtual void RewardAdShowSucce();
  virtual void RewardAdShowError();
  virtual void RewardAdNoAd();
  virtual void RewardAdClicked();
  virtual void RewardAdClose();
  virtual void RewardAdSkip();
  virtual void RewardAdReward();
  virtual void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close);
  virtual void ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close);
  virtual void InterstitialAdWillLoad();
  virtual void InterstitialAdLoadSucce();
  virtual void InterstitialAdLoadError();
  virtual void InterstitialAdShowSucce();
  virtual void InterstitialAdShowError();
  virtual void InterstitialAdClicked();
  virtual void InterstitialAdClose();
  virtual void InterstitialAdSkip();
  virtual void InterstitialAdNoAd();
  virtual void InterstitialAdCD();
  virtual void BannerAdShowSucce();
  virtual void ShowBannerAd(const std::string& scenes, const std::string& position);
  virtual void HideBannerAd(const std::string& scenes, const std::string& position);
  virtual void DestroyBanner(const std::string& scenes, const std::string& position);

  // Gate = now + a seconds, kept in AD_Last_time and in the preferences
  // store, which is flushed at once.
  void setAdLastTime(int a);
  // The stored gate time (AD_Last_time takes it), or now when none is stored.
  std::string getAdLastTime();
  // The gate time is not later than now (equal counts as passed); a stored
  // text that is not a time counts as passed.
  bool checkAdTimeOut();

 protected:
  // One trace line: TAG followed directly by the suffix.
  void Trace(const std::string& suffix) const;
  // The events of each kind with that kind's stored labels.
  void RewardEvent(const char* name) const;
  void InterstitialEvent(const char* name) const;
  // The common end of a closed or skipped interstitial, before its event.
  void EndInterstitial();
};

}  // namespace Velmaro::Ad
