// The local ad mediation service: a simulated ad network that fills, fails,
// pays and closes as its settings say (or as a test's script of outcomes
// says), on the engine's frame time. It draws what it shows over everything,
// pages included: a full-screen ad with its close control or countdown, the
// banner strip at the bottom centre, the 300x250 medium rectangle at the
// centre left. While a full-screen ad is up, input goes to the ad, never to
// the game; a press on a shown ad view is the view's. Lives no longer than
// the engine it was made on.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/render/DrawList.h"
#include "services/ads/AdMediationService.h"
#include "services/ads/SimulatedAdSettings.h"

namespace engine {
struct InputEvent;
}

namespace services {

class SimulatedAdScreen;

class SimulatedAdNetwork : public AdMediationService {
 public:
  // How a full-screen show ends, when a test scripts it.
  enum class ShowOutcome { Watched, Skipped, DisplayError };

  explicit SimulatedAdNetwork(SimulatedAdSettings settings = {});
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void SetSdkKey(const std::string& sdkKey) override { _sdkKey = sdkKey; }
  void SetUserId(const std::string& userId) override { _userId = userId; }
  void SetInitializedHandler(std::function<void(const AdSdkConfiguration&)> handler) override {
    _initialized = std::move(handler);
  }
  // Needs an SDK key of 86 letters, digits and underscores; with another key
  // it reports the problem on the log (never the key) and stays uninitialised.
  void InitializeSdk() override;
  bool IsInitialized() const override { return _isInitialized; }
  AdEvents& Events(AdFormat format) override { return _events[static_cast<size_t>(format)]; }

  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
              const std::string& customData = "") override;
  void HideAd(AdFormat format, const std::string& adUnitId) override;

  void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
  void DestroyAdView(AdFormat format, const std::string& adUnitId) override;
  void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId, engine::Color color) override;
  void StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;
  void StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;

  bool IsShowingFullscreenAd() const override { return _showing.has_value(); }

  // Tests: outcomes used, in order, before any draw of chance for that format.
  void QueueLoadOutcomes(AdFormat format, const std::vector<bool>& fills);
  void QueueShowOutcomes(AdFormat format, const std::vector<ShowOutcome>& outcomes);

  const SimulatedAdSettings& settings() const { return _settings; }
  const std::string& userId() const { return _userId; }

  // The full-screen ad on screen.
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdInfo info;
    double elapsed = 0;         // seconds on screen
    bool skipPlanned = false;   // closes early by itself (no player)
    bool rewardGranted = false;
    bool closePressed = false;  // the close control is held down
    bool bodyPressed = false;   // the ad itself is held down
    int creative = 0;
  };
  const std::optional<Showing>& showing() const { return _showing; }
  // Seconds before the close control of the ad on screen can be used (0: now).
  double CloseAvailableIn() const;

  // An ad view as it stands.
  struct View {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    AdViewPosition position = AdViewPosition::BottomCenter;
    bool visible = false;
    bool autoRefresh = true;
    bool loading = false;
    bool hasContent = false;
    bool impressed = false;
    bool pressed = false;
    double nextRefresh = -1;  // network time of the next refresh; < 0 none planned
    engine::Color background{0, 0, 0, 0};
    std::map<std::string, std::string> extras;
    AdInfo info;
    int creative = 0;
    uint64_t generation = 0;
  };
  const View* FindView(AdFormat format, const std::string& adUnitId) const;
  // Where a view's content is drawn, in reference pixels (1280x720, y down).
  static engine::ClipRect ViewRect(AdFormat format, AdViewPosition position);
  // Where the close control of the full-screen ad is drawn.
  static engine::ClipRect CloseRect();

 private:
  // Run by the engine-side screen: the frame's work (advances the network's
  // time by dt real seconds and hands the notifications that fell due to the
  // dispatcher), input before the game sees it (true when the ads take the
  // event), and drawing the shown ad views and the full-screen ad.
  void Advance(double dt);
  bool TakeInput(const engine::InputEvent& e);
  void Draw(engine::DrawContext& ctx) const;

  struct FullscreenSlot {
    bool loading = false;
    bool ready = false;
    AdInfo info;
    int creative = 0;
  };
  using Key = std::pair<AdFormat, std::string>;

  void Post(std::function<void()> fn);
  void After(double seconds, std::function<void()> fn);
  void Notify(AdFormat format, std::function<void(AdEvents&)> call);
  AdInfo MakeInfo(AdFormat format, const std::string& adUnitId) const;
  bool NextFill(AdFormat format);
  ShowOutcome NextShowOutcome(AdFormat format);
  bool Chance(double share);

  void StartViewLoad(View& view);
  void MaybeImpression(View& view);
  void ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
  void CloseFullscreen();
  void AdvanceShowing(double dt);
  bool TakeFullscreenInput(const engine::InputEvent& e);
  bool TakeViewInput(const engine::InputEvent& e);
  void ClickView(View& view);

  SimulatedAdSettings _settings;
  std::string _sdkKey, _userId;
  std::function<void(const AdSdkConfiguration&)> _initialized;
  bool _isInitialized = false, _initializing = false;
  AdEvents _events[kAdFormatCount];
  std::map<Key, FullscreenSlot> _slots;
  std::map<Key, View> _views;
  std::optional<Showing> _showing;
  std::deque<bool> _scriptedFills[kAdFormatCount];
  std::deque<ShowOutcome> _scriptedShows[kAdFormatCount];
  std::mt19937_64 _random;
  engine::Vec2 _pointer;  // where the pointer was last pressed or moved to
  int _nextCreative = 0;
  uint64_t _nextGeneration = 1;

  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  std::vector<Pending> _pending;
  uint64_t _nextOrder = 0;
  double _now = 0;

  // Shared with the engine-side screen that drives and draws this network;
  // whichever goes first tells the other.
  struct Link;
  friend class SimulatedAdScreen;
  std::shared_ptr<Link> _link;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The shape the network wants of an ad unit id: 16 lower-case hexadecimal digits.
bool IsValidAdUnitId(const std::string& adUnitId);
// The shape of an SDK key: 86 letters, digits and underscores.
bool IsValidAdSdkKey(const std::string& sdkKey);

}  // namespace services
