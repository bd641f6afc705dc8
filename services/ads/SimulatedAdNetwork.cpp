/*
 * Simulates an ad network inside the engine, with timed loads, random or scripted outcomes, and
 * ads that take input. SimulatedAdScreen drives it: each frame it calls Advance, offers it every
 * input event before the game, and lets it draw on top. Delayed work waits in _pending against the
 * network's own clock _now, and due work goes through Post to the engine's dispatcher, where the
 * handlers in AdEvents run. Full-screen ads live in _slots until ShowFullscreen moves one into
 * _showing; banners and medium rectangles live in _views. InitializeSdk must have finished before
 * any load starts.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderWorld.h"
#include "services/locale/DeviceLocale.h"

namespace services {

namespace sim_ad_network {

// Error codes the network reports, in the style of mediation services.
constexpr int kErrorNoFill = 204;
// Reported by LoadAd before initialisation has finished. The request is not kept, so the caller
// has to load again.
constexpr int kErrorNotInitialised = -5;
// Covers both a malformed ad unit id and a view format for which CreateAdView was not called.
constexpr int kErrorInvalidAdUnit = -1;
constexpr int kErrorNotReady = -24;
// The ad is used up by the failed attempt and has to be loaded again.
constexpr int kErrorDisplayFailed = -23;
// The refused ad stays ready and can be shown once the other one has closed.
constexpr int kErrorAlreadyShowing = -25;

// Waits end within this much of their due time (sums of 1/60 s drift).
constexpr double kAdTimeSlack = 1e-6;

// A skipped ad closes by itself after this share of its watch time.
constexpr double kSkipShare = 1.0 / 3.0;

// The space in which ViewRect and CloseRect place things. The drawing code writes the same 1280
// and 720 as plain numbers, so the two have to change together.
constexpr float kRefWidth = 1280, kRefHeight = 720;

// Only button 0 or a finger counts as a press; other buttons neither click nor close an ad.
bool IsPress(const engine::InputEvent& e) {
  using K = engine::InputEvent::Kind;
  return (e.kind == K::PointerDown && e.button == 0) || e.kind == K::TouchDown;
}
bool IsLift(const engine::InputEvent& e) {
  using K = engine::InputEvent::Kind;
  return (e.kind == K::PointerUp && e.button == 0) || e.kind == K::TouchUp;
}

}  // namespace sim_ad_network


// The engine side of the network: it runs the network's frame, hands it the
// input first and draws it over every page. One per engine; the newest
// network attaches to it.
class SimulatedAdScreen : public engine::EngineExtension, public engine::OverlayLayer {
 public:
  SimulatedAdScreen()
      : _render(&engine::RenderWorld::Current()),  // both made before this screen, so both outlive it
        _input(&engine::InputSystem::Get()),
        _engine(&engine::Engine::Current()) {
    // Ad time comes from the unscaled frame time. With no network attached the hook does nothing.
    _hook = _engine->AddHook(engine::FramePhase::BeginFrame, [this] {
      if (network) network->Advance(engine::Time::unscaledDeltaTime);
    });
    _render->AddOverlay(this);
    // The filter's answer decides whether the game sees an event: true means the ads took it.
    _filter = _input->AddFilter([this](const engine::InputEvent& e) { return network && network->TakeInput(e); });
  }
  ~SimulatedAdScreen() override;

  // The highest possible order, which puts ads over the other overlays.
  int overlaySortingOrder() const override { return std::numeric_limits<int>::max(); }
  uint64_t overlayCreationIndex() const override { return 0; }
  // Nothing to lay out: Draw works from fixed reference positions.
  void LayoutOverlay() override {}
  void DrawOverlay(engine::DrawContext& ctx) override {
    if (network) network->Draw(ctx);
  }
  bool IsOverlayRoot(const engine::GameObject*) const override { return false; }

  SimulatedAdNetwork* network = nullptr;
  std::shared_ptr<SimulatedAdNetwork::Link> link;

 private:
  engine::RenderWorld* _render;
  engine::InputSystem* _input;
  engine::Engine* _engine;
  int _hook = 0;
  int _filter = 0;
};

// Shared by a network and the screen it attached to, since either can be destroyed first. The
// attached network looks here for the screen before touching it.
struct SimulatedAdNetwork::Link {
  SimulatedAdNetwork* network = nullptr;
  SimulatedAdScreen* screen = nullptr;
};

SimulatedAdScreen::~SimulatedAdScreen() {
  // Tells the attached network that the screen is gone; its destructor then finds null and leaves
  // the screen alone.
  if (link) link->screen = nullptr;
  // The hook, the overlay and the filter all point back at this object, so all three must be taken
  // off before it goes.
  _engine->RemoveHook(_hook);
  _render->RemoveOverlay(this);
  _input->RemoveFilter(_filter);
}

// Exactly 16 characters, with letters in lower case only: an id with A to F is refused.
bool IsValidAdUnitId(const std::string& adUnitId) {
  return adUnitId.size() == 16 && std::all_of(adUnitId.begin(), adUnitId.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool IsValidAdSdkKey(const std::string& sdkKey) {
  return sdkKey.size() == 86 && std::all_of(sdkKey.begin(), sdkKey.end(), [](char c) {
           // The cast is needed because isalnum is undefined for negative values, which a plain
           // char can hold.
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
         });
}

// Seeds from the member, as the parameter has been moved from by then. The new network takes over
// the engine's single screen; an earlier one gets no more frames, input or drawing, so its waits
// no longer come due.
SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdSettings settings)
    : _settings(std::move(settings)), _random(_settings.seed) {
  auto& screen = engine::Engine::Current().Extension<SimulatedAdScreen>();
  if (screen.link) screen.link->network = nullptr;
  _link = std::make_shared<Link>(Link{this, &screen});
  screen.network = this;
  screen.link = _link;
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  // Detaches only while this network is the attached one. If a newer network has taken the screen,
  // its pointers must stay.
  if (_link->screen && _link->screen->network == this) {
    _link->screen->network = nullptr;
    _link->screen->link = nullptr;
  }
}

// Runs fn later from the dispatcher, and drops it if the network has been destroyed by then. That
// check is what lets callbacks throughout this class capture the bare this pointer.
void SimulatedAdNetwork::Post(std::function<void()> fn) {
  engine::Engine::Current().dispatcher().Post([alive = std::weak_ptr<bool>(_alive), fn = std::move(fn)] {
    if (alive.lock()) fn();
  });
}

void SimulatedAdNetwork::After(double seconds, std::function<void()> fn) {
  if (seconds <= 0) {
    Post(std::move(fn));
    return;
  }
  // The order number separates waits that fall due at the same time, so they run in the order they
  // were asked for.
  _pending.push_back({_now + seconds, _nextOrder++, std::move(fn)});
}

// Handlers are looked up at delivery, so one set after the event but before the dispatcher runs is
// still called. What the call needs must be captured by value, because the slot or view may have
// changed by then.
void SimulatedAdNetwork::Notify(AdFormat format, std::function<void(AdEvents&)> call) {
  Post([this, format, call = std::move(call)] { call(Events(format)); });
}

// Moves the clock first, then the ad on screen, then view refreshes, and collects due waits last.
// Callbacks are posted rather than run here, so none of them can change _views or _pending while
// these loops walk them.
void SimulatedAdNetwork::Advance(double dt) {
  _now += dt;
  if (_showing) AdvanceShowing(dt);
  for (auto& [key, view] : _views) {
    if (view.autoRefresh && !view.loading && view.nextRefresh >= 0 && _now + sim_ad_network::kAdTimeSlack >= view.nextRefresh) {
      // A negative time means no refresh is planned. The load's callback sets the next one, so
      // refreshes of a view never overlap.
      view.nextRefresh = -1;
      StartViewLoad(view);
    }
  }
  std::vector<Pending> due;
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->due <= _now + sim_ad_network::kAdTimeSlack) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  // After a long frame several waits can be due together; they are posted by due time, not by when
  // they were queued.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) Post(std::move(p.fn));
}

bool SimulatedAdNetwork::Chance(double share) {
  // 53 random bits as a number in [0, 1): the same on every machine for a seed.
  double draw = static_cast<double>(_random() >> 11) * 0x1.0p-53;
  // The draw is below 1, so a share of 1 always passes and a share of 0 never does. A draw of 0.2
  // passes a share of 0.25.
  return draw < share;
}

// Queued outcomes are used up first, one per load, and take no random number; the configured share
// decides once the queue is empty.
bool SimulatedAdNetwork::NextFill(AdFormat format) {
  auto& script = _scriptedFills[static_cast<size_t>(format)];
  if (!script.empty()) {
    bool fill = script.front();
    script.pop_front();
    return fill;
  }
  return Chance(_settings.Of(format).fill);
}

SimulatedAdNetwork::ShowOutcome SimulatedAdNetwork::NextShowOutcome(AdFormat format) {
  auto& script = _scriptedShows[static_cast<size_t>(format)];
  if (!script.empty()) {
    ShowOutcome outcome = script.front();
    script.pop_front();
    return outcome;
  }
  const SimulatedFormatSettings& f = _settings.Of(format);
  if (Chance(f.displayError)) return ShowOutcome::DisplayError;
  // Drawn for every format though only a rewarded ad can come out as skipped. The number of draws
  // thus does not depend on the format, and changing that would shift later outcomes for the same
  // seed.
  bool skipped = Chance(f.skip);
  return format == AdFormat::Rewarded && skipped ? ShowOutcome::Skipped : ShowOutcome::Watched;
}

void SimulatedAdNetwork::QueueLoadOutcomes(AdFormat format, const std::vector<bool>& fills) {
  auto& script = _scriptedFills[static_cast<size_t>(format)];
  script.insert(script.end(), fills.begin(), fills.end());
}

void SimulatedAdNetwork::QueueShowOutcomes(AdFormat format, const std::vector<ShowOutcome>& outcomes) {
  auto& script = _scriptedShows[static_cast<size_t>(format)];
  script.insert(script.end(), outcomes.begin(), outcomes.end());
}

// The placement stays empty here; ShowFullscreen fills it in on its own copy.
AdInfo SimulatedAdNetwork::MakeInfo(AdFormat format, const std::string& adUnitId) const {
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.format = format;
  info.networkName = _settings.Of(format).network;
  info.revenue = _settings.Of(format).revenue;
  return info;
}

void SimulatedAdNetwork::InitializeSdk() {
  // A repeated call, during the wait or after it, does nothing, so the handler hears of one
  // initialisation.
  if (_isInitialized || _initializing) return;
  // A refused key leaves both flags unset: the handler is not called, and a later call with a
  // proper key can still start the network.
  if (!IsValidAdSdkKey(_sdkKey)) {
    engine::Log::Error("ads: the SDK key is not 86 letters, digits and underscores; the ad network does not start");
    return;
  }
  _initializing = true;
  After(_settings.initLatency, [this] {
    _initializing = false;
    // Set before the handler runs, so the handler can already load ads and create views.
    _isInitialized = true;
    AdSdkConfiguration configuration{true, DeviceLocale::Region()};
    if (_initialized) _initialized(configuration);
    // Picks up views created before initialisation. Those the handler has just created are loading
    // already and are skipped.
    for (auto& [key, view] : _views)
      if (!view.loading && !view.hasContent) StartViewLoad(view);
  });
}

// Every refusal is reported through loadFailed from the dispatcher, not inside this call. A
// request made while the same ad is loading gets no notification of its own; the running load
// answers for both.
void SimulatedAdNetwork::LoadAd(AdFormat format, const std::string& adUnitId) {
  auto fail = [this, format, adUnitId](int code, std::string message) {
    Notify(format, [adUnitId, error = AdErrorInfo{code, std::move(message)}](AdEvents& e) {
      if (e.loadFailed) e.loadFailed(adUnitId, error);
    });
  };
  if (!_isInitialized) return fail(sim_ad_network::kErrorNotInitialised, "the ad network is not initialised");
  if (!IsValidAdUnitId(adUnitId)) return fail(sim_ad_network::kErrorInvalidAdUnit, "the ad unit id is not 16 hexadecimal digits");
  if (IsAdViewFormat(format)) {
    auto it = _views.find({format, adUnitId});
    if (it == _views.end()) return fail(sim_ad_network::kErrorInvalidAdUnit, "no ad view was created for this ad unit");
    if (!it->second.loading) StartViewLoad(it->second);
    return;
  }
  FullscreenSlot& slot = _slots[{format, adUnitId}];
  if (slot.loading) return;
  // A full-screen ad that is ready is kept: loaded is reported again with the same info, and no
  // outcome is used up.
  if (slot.ready) {
    Notify(format, [adUnitId, info = slot.info](AdEvents& e) {
      if (e.loaded) e.loaded(adUnitId, info);
    });
    return;
  }
  slot.loading = true;
  // Decided when the load is asked for, not when it ends, so queued outcomes match the order of
  // the calls even if latencies differ.
  bool fill = NextFill(format);
  After(_settings.Of(format).latency, [this, format, adUnitId, fill] {
    // Looked up again by key, as time has passed since the request.
    FullscreenSlot& s = _slots[{format, adUnitId}];
    // Cleared before any handler runs, so a loadFailed handler can ask for the next load straight
    // away.
    s.loading = false;
    AdEvents& e = Events(format);
    if (!fill) {
      if (e.loadFailed) e.loadFailed(adUnitId, {sim_ad_network::kErrorNoFill, "no fill"});
      return;
    }
    s.ready = true;
    s.info = MakeInfo(format, adUnitId);
    s.creative = _nextCreative++;
    if (e.loaded) e.loaded(adUnitId, s.info);
  });
}

// For a view this means it has content, shown or not. A full-screen ad stops being ready as soon
// as it is shown.
bool SimulatedAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  if (IsAdViewFormat(format)) {
    const View* view = FindView(format, adUnitId);
    return view && view->hasContent;
  }
  auto it = _slots.find({format, adUnitId});
  return it != _slots.end() && it->second.ready;
}

void SimulatedAdNetwork::ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
                                const std::string& /*customData*/) {
  if (IsAdViewFormat(format)) {
    auto it = _views.find({format, adUnitId});
    // Showing an unknown view is ignored silently, whereas a full-screen ad that cannot be shown
    // reports displayFailed.
    if (it == _views.end()) return;
    it->second.visible = true;
    // Counts at once if content is there; otherwise the load's callback counts it when content
    // arrives.
    MaybeImpression(it->second);
    return;
  }
  ShowFullscreen(format, adUnitId, placement);
}

void SimulatedAdNetwork::ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  auto failDisplay = [this, format, adUnitId](int code, std::string message, AdInfo info) {
    Notify(format, [adUnitId, error = AdErrorInfo{code, std::move(message)}, info](AdEvents& e) {
      if (e.displayFailed) e.displayFailed(adUnitId, error, info);
    });
  };
  auto it = _slots.find({format, adUnitId});
  if (it == _slots.end() || !it->second.ready)
    return failDisplay(sim_ad_network::kErrorNotReady, "no ad is ready", MakeInfo(format, adUnitId));
  if (_showing) return failDisplay(sim_ad_network::kErrorAlreadyShowing, "another ad is on screen", it->second.info);
  FullscreenSlot& slot = it->second;
  // Used up before the outcome is known, so a display error costs the ad as well. The two refusals
  // above come earlier and leave the slot unchanged.
  slot.ready = false;
  AdInfo info = slot.info;
  info.placement = placement;
  ShowOutcome outcome = NextShowOutcome(format);
  if (outcome == ShowOutcome::DisplayError) return failDisplay(sim_ad_network::kErrorDisplayFailed, "the ad could not be displayed", info);

  Showing s;
  s.format = format;
  s.adUnitId = adUnitId;
  s.info = info;
  s.skipPlanned = outcome == ShowOutcome::Skipped;
  s.creative = slot.creative;
  _showing = s;
  // The game lets go of whatever it held: the ad takes every press from now on.
  engine::InputSystem::Get().ReleaseAll();
  // One posted call delivers both, so displayed comes before revenuePaid.
  Notify(format, [adUnitId, info](AdEvents& e) {
    if (e.displayed) e.displayed(adUnitId, info);
    if (e.revenuePaid) e.revenuePaid(adUnitId, info);
  });
}

double SimulatedAdNetwork::CloseAvailableIn() const {
  // A rewarded ad can be closed at any moment, at the price of its reward.
  if (!_showing || _showing->format == AdFormat::Rewarded) return 0;
  return std::max(0.0, _settings.interstitialWatch - _showing->elapsed);
}

void SimulatedAdNetwork::AdvanceShowing(double dt) {
  Showing& s = *_showing;
  s.elapsed += dt;
  bool rewarded = s.format == AdFormat::Rewarded;
  double watch = rewarded ? _settings.rewardedWatch : _settings.interstitialWatch;
  // A planned skip only matters when ads close by themselves; in interactive mode the player
  // decides.
  bool closesEarly = !_settings.interactive && s.skipPlanned;
  // Granted once, when the full watch time is reached. It is posted before CloseFullscreen can
  // post hidden, which keeps the reward ahead of the hidden notification even when both happen in
  // one frame.
  if (rewarded && !closesEarly && !s.rewardGranted && s.elapsed + sim_ad_network::kAdTimeSlack >= watch) {
    s.rewardGranted = true;
    Notify(s.format, [adUnitId = s.adUnitId, info = s.info](AdEvents& e) {
      if (e.rewardReceived) e.rewardReceived(adUnitId, {"reward", 1}, info);
    });
  }
  if (_settings.interactive) return;
  // With a watch time of 30 s a skipped ad closes at 10 s, before the reward is due.
  double end = closesEarly ? watch * sim_ad_network::kSkipShare : watch;
  if (s.elapsed + sim_ad_network::kAdTimeSlack >= end) CloseFullscreen();
}

void SimulatedAdNetwork::CloseFullscreen() {
  if (!_showing) return;
  // Copied out first because the reset destroys them. The screen is already free when the hidden
  // handler runs, so that handler can show another ad.
  AdFormat format = _showing->format;
  std::string adUnitId = _showing->adUnitId;
  AdInfo info = _showing->info;
  _showing.reset();
  Notify(format, [adUnitId, info](AdEvents& e) {
    if (e.hidden) e.hidden(adUnitId, info);
  });
}

void SimulatedAdNetwork::HideAd(AdFormat format, const std::string& adUnitId) {
  if (IsAdViewFormat(format)) {
    auto it = _views.find({format, adUnitId});
    if (it != _views.end()) it->second.visible = false;
    return;
  }
  // Closes only the very ad that is on screen; another format or ad unit id changes nothing.
  if (_showing && _showing->format == format && _showing->adUnitId == adUnitId) CloseFullscreen();
}

void SimulatedAdNetwork::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  if (!IsAdViewFormat(format)) return;
  View& view = _views[{format, adUnitId}];
  // Creating a view again under the same key starts it from scratch. The new generation number
  // makes a load still running for the old view end without effect.
  view = View{};
  view.format = format;
  view.adUnitId = adUnitId;
  view.position = position;
  view.generation = _nextGeneration++;
  if (_isInitialized) StartViewLoad(view);
}

void SimulatedAdNetwork::DestroyAdView(AdFormat format, const std::string& adUnitId) { _views.erase({format, adUnitId}); }

void SimulatedAdNetwork::SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
  auto it = _views.find({format, adUnitId});
  if (it != _views.end()) it->second.extras[key] = value;
}

void SimulatedAdNetwork::SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId, engine::Color color) {
  auto it = _views.find({format, adUnitId});
  if (it != _views.end()) it->second.background = color;
}

void SimulatedAdNetwork::StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  auto it = _views.find({format, adUnitId});
  if (it == _views.end()) return;
  View& view = it->second;
  view.autoRefresh = true;
  // A planned time is kept, so repeated calls do not push the refresh back. During a load nothing
  // is planned here, because the load's callback does it.
  if (!view.loading && view.nextRefresh < 0 && view.hasContent) view.nextRefresh = _now + _settings.refresh;
}

void SimulatedAdNetwork::StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  auto it = _views.find({format, adUnitId});
  if (it == _views.end()) return;
  // A load already under way still finishes and delivers its content, but plans no further
  // refresh.
  it->second.autoRefresh = false;
  it->second.nextRefresh = -1;
}

const SimulatedAdNetwork::View* SimulatedAdNetwork::FindView(AdFormat format, const std::string& adUnitId) const {
  auto it = _views.find({format, adUnitId});
  return it == _views.end() ? nullptr : &it->second;
}

// Loads content for first use, for LoadAd and for refreshes alike. Old content stays up during the
// load, and also after a load without fill.
void SimulatedAdNetwork::StartViewLoad(View& view) {
  if (!_isInitialized) return;
  view.loading = true;
  view.nextRefresh = -1;
  Key key{view.format, view.adUnitId};
  bool fill = NextFill(view.format);
  // Holds the key and generation rather than a reference, since the view may be destroyed or
  // replaced during the wait.
  After(_settings.Of(view.format).latency, [this, key, generation = view.generation, fill] {
    auto it = _views.find(key);
    if (it == _views.end() || it->second.generation != generation) return;  // destroyed meanwhile
    View& v = it->second;
    v.loading = false;
    // Planned before the outcome is looked at, so a load without fill is tried again after the
    // refresh time.
    if (v.autoRefresh) v.nextRefresh = _now + _settings.refresh;
    AdEvents& e = Events(key.first);
    if (!fill) {
      if (e.loadFailed) e.loadFailed(key.second, {sim_ad_network::kErrorNoFill, "no fill"});
      return;
    }
    v.hasContent = true;
    // New content earns its own impression.
    v.impressed = false;
    v.creative = _nextCreative++;
    v.info = MakeInfo(key.first, key.second);
    // Posts revenuePaid, while loaded is called directly below; the loaded handler therefore runs
    // first.
    MaybeImpression(v);
    if (e.loaded) e.loaded(key.second, v.info);
  });
}

void SimulatedAdNetwork::MaybeImpression(View& view) {
  // One impression per content, and only when it is both loaded and visible. Hiding and showing
  // the same content again pays nothing more.
  if (!view.visible || !view.hasContent || view.impressed) return;
  view.impressed = true;
  Notify(view.format, [adUnitId = view.adUnitId, info = view.info](AdEvents& e) {
    if (e.revenuePaid) e.revenuePaid(adUnitId, info);
  });
}

engine::ClipRect SimulatedAdNetwork::ViewRect(AdFormat format, AdViewPosition position) {
  float w = format == AdFormat::MRec ? 300 : 320;
  float h = format == AdFormat::MRec ? 250 : 50;
  // Starts centred, then each switch moves one axis to an edge. A banner at BottomCenter keeps x =
  // (1280 - 320) / 2 = 480 and gets y = 720 - 50 = 670.
  float x = (sim_ad_network::kRefWidth - w) / 2, y = (sim_ad_network::kRefHeight - h) / 2;
  switch (position) {
    case AdViewPosition::TopLeft: case AdViewPosition::CenterLeft: case AdViewPosition::BottomLeft: x = 0; break;
    case AdViewPosition::TopRight: case AdViewPosition::CenterRight: case AdViewPosition::BottomRight: x = sim_ad_network::kRefWidth - w; break;
    default: break;
  }
  switch (position) {
    case AdViewPosition::TopLeft: case AdViewPosition::TopCenter: case AdViewPosition::TopRight: y = 0; break;
    case AdViewPosition::BottomLeft: case AdViewPosition::BottomCenter: case AdViewPosition::BottomRight: y = sim_ad_network::kRefHeight - h; break;
    default: break;
  }
  return {x, y, w, h};
}

// Spans 1196 to 1260 across and 20 to 84 down, which leaves a margin of 20 at the top and right.
engine::ClipRect SimulatedAdNetwork::CloseRect() { return {sim_ad_network::kRefWidth - 84, 20, 64, 64}; }

bool SimulatedAdNetwork::TakeInput(const engine::InputEvent& input) {
  using K = engine::InputEvent::Kind;
  // Passed on even under an ad: ShowFullscreen asks for this release so that the game lets go of
  // what it holds.
  if (input.kind == K::ReleaseAll) return false;
  // A lift queued by a script is placed where the game last saw the pointer,
  // which is stale once the ads took the presses and moves: use the ads' own.
  engine::InputEvent e = input;
  if (e.kind == K::PointerDown || e.kind == K::PointerMove) _pointer = e.position;
  if (e.kind == K::PointerUp) e.position = _pointer;
  if (_showing) return TakeFullscreenInput(e);
  return TakeViewInput(e);
}

bool SimulatedAdNetwork::TakeFullscreenInput(const engine::InputEvent& e) {
  Showing& s = *_showing;
  bool onClose = CloseRect().Contains(e.position);
  // A press only records where it began; the lift decides. Both have to fall on the close control
  // to close, or both off it to click.
  if (sim_ad_network::IsPress(e)) {
    s.closePressed = onClose;
    s.bodyPressed = !onClose;
  } else if (sim_ad_network::IsLift(e)) {
    // The wait is checked at the lift, so a press made just before the countdown ends still closes
    // the ad if it is released after.
    bool close = s.closePressed && onClose && CloseAvailableIn() <= 0;
    bool click = s.bodyPressed && !onClose;
    s.closePressed = s.bodyPressed = false;
    if (close) {
      CloseFullscreen();
    } else if (click) {
      Notify(s.format, [adUnitId = s.adUnitId, info = s.info](AdEvents& ev) {
        if (ev.clicked) ev.clicked(adUnitId, info);
      });
    }
  }
  return true;  // nothing reaches the game under a full-screen ad, keys included
}

bool SimulatedAdNetwork::TakeViewInput(const engine::InputEvent& e) {
  using K = engine::InputEvent::Kind;
  if (sim_ad_network::IsPress(e)) {
    for (auto& [key, view] : _views) {
      // Only a visible view with content takes a press; elsewhere the press goes to the game.
      if (view.visible && view.hasContent && ViewRect(view.format, view.position).Contains(e.position)) {
        view.pressed = true;
        return true;
      }
    }
    return false;
  }
  for (auto& [key, view] : _views) {
    if (!view.pressed) continue;
    if (sim_ad_network::IsLift(e)) {
      view.pressed = false;
      // Lifting outside the view, or after it was hidden, cancels the click. The lift is kept from
      // the game either way, as it never saw the press.
      if (view.visible && ViewRect(view.format, view.position).Contains(e.position)) ClickView(view);
      return true;
    }
    // While a view is held, moves stay with it, but other events such as keys still reach the
    // game.
    return e.kind == K::PointerMove || e.kind == K::TouchMove;
  }
  return false;
}

void SimulatedAdNetwork::ClickView(View& view) {
  Key key{view.format, view.adUnitId};
  // Copied, so the notifications still hold the right ad if the view is refreshed or destroyed
  // before they run.
  AdInfo info = view.info;
  Notify(view.format, [adUnitId = key.second, info](AdEvents& e) {
    if (e.clicked) e.clicked(adUnitId, info);
    if (e.expanded) e.expanded(adUnitId, info);
  });
  // The landing page closes again a moment later.
  After(1.0, [this, key, info] {
    AdEvents& e = Events(key.first);
    if (e.collapsed) e.collapsed(key.second, info);
  });
}

}  // namespace services
