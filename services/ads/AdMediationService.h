// The ad mediation service the game shows ads through: an SDK key and a user
// id, an initialisation that reports back, and five ad formats. Full-screen
// formats (rewarded, interstitial, app-open) are loaded, asked whether ready,
// shown and hidden; ad views (banner, medium rectangle) are created at a
// screen position and then shown, hidden, refreshed and destroyed. Every
// notification runs later on the main thread, through the engine's
// dispatcher, never inside the call that caused it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace services {

enum class AdFormat { Rewarded, Interstitial, AppOpen, Banner, MRec };
constexpr int kAdFormatCount = 5;

// "rewarded", "interstitial", "app_open", "banner", "mrec": the names the
// settings use.
const char* AdFormatName(AdFormat format);
// Banner and medium rectangle: drawn in place over the game, not full-screen.
constexpr bool IsAdViewFormat(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::MRec; }

enum class AdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

// What the service tells about an ad it loaded, showed or was paid for.
struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // USD, for this impression
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// What the service reports when it is initialised.
struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

// The notifications of one format. An empty member is not called.
struct AdEvents {
  std::function<void(const std::string& adUnitId, const AdInfo&)> loaded;
  std::function<void(const std::string& adUnitId, const AdErrorInfo&)> loadFailed;
  std::function<void(const std::string& adUnitId, const AdInfo&)> displayed;
  std::function<void(const std::string& adUnitId, const AdErrorInfo&, const AdInfo&)> displayFailed;
  std::function<void(const std::string& adUnitId, const AdInfo&)> clicked;
  // Rewarded only; delivered before the hidden notification of the same ad.
  std::function<void(const std::string& adUnitId, const AdReward&, const AdInfo&)> rewardReceived;
  std::function<void(const std::string& adUnitId, const AdInfo&)> hidden;
  std::function<void(const std::string& adUnitId, const AdInfo&)> revenuePaid;
  // Ad views only: the view opened a larger page after a click, and closed it.
  std::function<void(const std::string& adUnitId, const AdInfo&)> expanded;
  std::function<void(const std::string& adUnitId, const AdInfo&)> collapsed;
};

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Called once the service is initialised (after InitializeSdk).
  virtual void SetInitializedHandler(std::function<void(const AdSdkConfiguration&)> handler) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  // The notification handlers of a format, for the caller to set.
  virtual AdEvents& Events(AdFormat format) = 0;

  // Every format. Loading an ad view loads its content once.
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  // A full-screen ad goes on screen (placement and custom data travel with
  // it); an ad view becomes visible.
  virtual void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
                      const std::string& customData = "") = 0;
  // A full-screen ad closes as if its close control was used; an ad view is hidden.
  virtual void HideAd(AdFormat format, const std::string& adUnitId) = 0;

  // Ad views. A created view starts hidden, loads its content and refreshes
  // it on its own until auto-refresh is stopped.
  virtual void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void DestroyAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  // The colour behind the view's content, across the view's whole strip.
  virtual void SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId, engine::Color color) = 0;
  virtual void StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;
  virtual void StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;

  // A full-screen ad is on screen: the game's input does not reach the game meanwhile.
  virtual bool IsShowingFullscreenAd() const = 0;
};

}  // namespace services
