/*
 * Starts the services behind ads and analytics and carries remotely set ad pacing into the ad
 * policy. Awake starts the dependency check, the social SDK and the ad layer; a good check leads
 * to InitializeServices and then FetchDataAsync, whose callback runs FetchComplete, which
 * activates the values and ends in DisplayData. The services are looked up in BootstrapRuntime at
 * each use and may be absent, so each step tests for its own. Callbacks that reach back into the
 * object hold an engine handle and do nothing once it is gone.
 */
#include "sdk/bootstrap/VelmaroSDK.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/core/LogUtility.h"
#include "sdk/ads/CAd.h"
#include "sdk/analytics/AnalyticsRuntime.h"
#include "sdk/analytics/CData.h"
#include "sdk/bootstrap/BootstrapRuntime.h"

namespace Velmaro {

namespace velmaro_sdk {

void Trace(const std::string& line) { LogUtility::instance()->Log(line); }

// The remote keys of the ad pacing, their defaults in the order they are
// registered, and the policy field each one sets. AD_Random is the one double.
struct PacingKey {
  const char* key;
  // Whole even for the key read as a double: all defaults are registered through this one type.
  int64_t defaultValue;
  int32_t Ad::CAdBase::*field;  // null: AD_Random
  const char* fieldName;
};
constexpr PacingKey kPacingKeys[] = {
    {"inads_timeout", 30, &Ad::CAdBase::AD_Between, "AD_Between"},
    {"reward_timeout", 30, &Ad::CAdBase::AD_Between_Rew, "AD_Between_Rew"},
    {"ad_level_number", 1, &Ad::CAdBase::AD_Level, "AD_Level"},
    {"ads_random", 1, nullptr, "AD_Random"},
    {"fixAd_time", 60, &Ad::CAdBase::AD_FixAd_Time, "AD_FixAd_Time"},
    {"levelPassTag", 5, &Ad::CAdBase::AD_LevelPassTag, "AD_LevelPassTag"},
};
// The order in which fetched values are copied into the policy.
constexpr const char* kDisplayOrder[] = {"ad_level_number", "reward_timeout", "inads_timeout",
                                         "ads_random",      "fixAd_time",     "levelPassTag"};

// Every key in kDisplayOrder also stands in kPacingKeys, so the loop finds it. A key added to the
// display order alone would get the first row and write its value into AD_Between.
const PacingKey& Pacing(const std::string& key) {
  for (const PacingKey& k : kPacingKeys)
    if (key == k.key) return k;
  return kPacingKeys[0];
}

// Null while the ad layer holds no policy object, so callers test the result before use.
Ad::CAdBase* Policy() { return Ad::CAd::instance()->ad.get(); }

// A remote value the field cannot take: the field keeps its value, and the
// designer who set it hears of it.
void RefuseValue(const PacingKey& k, const services::ConfigValue& v, const std::string& kept) {
  // For inads_timeout set to "abc" while the field holds 30, the line ends: "inads_timeout" =
  // "abc" is not a whole number that fits 32 bits; AD_Between stays 30.
  const std::string line = VelmaroSDK::TAG + "DisplayData: \"" + k.key + "\" = \"" + v.StringValue() + "\" is not " +
                           (k.field ? "a whole number that fits 32 bits" : "a number") + "; " + k.fieldName +
                           " stays " + kept;
  Trace(line);
  // The trace keeps the class tag; the warning cuts it off and puts its own prefix there. The cut
  // relies on the line starting with TAG.
  engine::Log::Warning("remote configuration: " + line.substr(VelmaroSDK::TAG.size()));
}

std::string TimeText(engine::Clock::TimePoint t) { return engine::Clock::FormatLocal(t); }

}  // namespace velmaro_sdk

using velmaro_sdk::Trace;

void VelmaroSDK::Awake() {
  // A later copy, as when the scene loads again, leaves before it touches any service. It never
  // subscribed to push, so its OnDestroy returns at once.
  if (IsVelmaroSDK) {
    engine::DestroyImmediate(gameObject());
    return;
  }
  // The callbacks below can arrive after this object is destroyed; the handle then tests false and
  // the call is dropped.
  engine::Handle<VelmaroSDK> self(this);
  if (auto* analytics = Analytics::AnalyticsServiceOrNull()) {
    analytics->CheckAndFixDependencies([self](services::DependencyStatus status) {
      if (self) self->OnDependencyStatus(status);
    });
  } else {
    // Tools and tests that play levels install no services: nothing to start.
    engine::Log::Debug("VelmaroSDK: no analytics service is installed; analytics stays off in this run");
  }
  // Independent of the dependency check: the social SDK and the ad layer start even when analytics
  // is missing or its check fails.
  if (auto& social = BootstrapRuntime::Current().social) {
    social->Init([self] { if (self) self->OnInitComplete(); },
                 [self](bool shown) { if (self) self->OnHideUnity(shown); });
    Trace(TAG + "Social SDK initialising, app id " + social->AppId());
  }
  Ad::CAd::instance()->Init();
  IsVelmaroSDK = true;
  engine::DontDestroyOnLoad(gameObject());
}

void VelmaroSDK::Start() { Trace(TAG + " Start"); }

void VelmaroSDK::OnApplicationPause(bool pauseStatus) {
  // True means the app is leaving for the background; only the return asks for an ad.
  if (pauseStatus) return;
  if (Ad::CAdBase* ad = velmaro_sdk::Policy()) ad->ShowAppOpenAdIfReady();
}

void VelmaroSDK::OnDestroy() {
  // Zero stands for no subscription. An object that never got as far as push messaging has nothing
  // to undo.
  if (!_messageSubscription && !_tokenSubscription) return;
  auto& push = BootstrapRuntime::Current().push;
  // The service can be gone before this object is, and the subscriptions with it.
  if (!push) return;
  if (_messageSubscription) push->UnsubscribeMessageReceived(_messageSubscription);
  if (_tokenSubscription) push->UnsubscribeTokenReceived(_tokenSubscription);
  // Cleared so that a second call finds nothing left to unsubscribe.
  _messageSubscription = _tokenSubscription = 0;
}

void VelmaroSDK::OnDependencyStatus(services::DependencyStatus status) {
  // Any other status ends the chain here: collection is not switched on, no defaults are
  // registered, nothing is fetched and push stays unsubscribed.
  if (status != services::DependencyStatus::Available) {
    engine::Log::Error(std::string("VelmaroSDK: Could not resolve all analytics dependencies: ") +
                       services::DependencyStatusName(status));
    return;
  }
  Analytics::CData::isOK = true;
  // Runs before the fetch so that the defaults are handed over before remote values are asked for.
  InitializeServices();
  FetchDataAsync();
}

void VelmaroSDK::InitializeServices() {
  auto& rt = BootstrapRuntime::Current();
  if (auto* analytics = Analytics::AnalyticsServiceOrNull()) {
    analytics->SetAnalyticsCollectionEnabled(true);
    Trace(TAG + "Set user properties.");
    analytics->SetSessionTimeout(std::chrono::minutes(30));
  }
  engine::Handle<VelmaroSDK> self(this);
  if (rt.remoteConfig) {
    services::ConfigDefaults defaults;
    for (const auto& k : velmaro_sdk::kPacingKeys) defaults.emplace_back(k.key, k.defaultValue);
    // Captures nothing, so unlike the callbacks around it this one needs no handle.
    rt.remoteConfig->SetDefaultsAsync(defaults, [](services::TaskResult) {
      Trace(TAG + "RemoteConfig configured and ready!");
    });
  }
  // Everything below concerns push messaging; leaving here still lets the caller go on to the
  // fetch.
  if (!rt.push) return;
  // Only the way the task ended is traced; the token text is dropped.
  rt.push->GetTokenAsync([self](services::TaskResult task, std::string) {
    if (self) self->LogTaskCompletion(task, "GetTokenAsync");
  });
  // Both ids are kept because OnDestroy needs them to unsubscribe.
  _messageSubscription = rt.push->SubscribeMessageReceived(
      [self](const services::PushMessagingService& sender, const services::PushMessage& e) {
        if (self) self->OnMessageReceived(sender, e);
      });
  _tokenSubscription =
      rt.push->SubscribeTokenReceived([self](const services::PushMessagingService& sender, const std::string& token) {
        if (self) self->OnTokenReceived(sender, token);
      });
  Trace(TAG + "Push messaging initialised.");
  rt.push->RequestPermissionAsync([self](services::TaskResult task, bool) {
    if (self) self->LogTaskCompletion(task, "RequestPermissionAsync");
  });
}

void VelmaroSDK::FetchDataAsync() {
  Trace(TAG + "Fetching data...");
  auto& config = BootstrapRuntime::Current().remoteConfig;
  if (!config) {
    engine::Log::Debug("VelmaroSDK: no remote configuration service is installed; the pacing values stay as they are");
    return;
  }
  engine::Handle<VelmaroSDK> self(this);
  config->FetchAsync(std::chrono::seconds(0), [self](services::TaskResult task) {
    if (self) self->FetchComplete(task);
  });
}

// The task's own ending is only traced. What happens next depends on the service's last fetch
// status, so a canceled or faulted task still goes through the switch below.
void VelmaroSDK::FetchComplete(const services::TaskResult& fetchTask) {
  if (fetchTask.IsCanceled()) {
    Trace(TAG + "Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    Trace(TAG + "Fetch encountered an error.");
  } else if (fetchTask.IsCompleted()) {
    Trace(TAG + "Fetch completed successfully!");
  }
  // A copy, not a reference: the activation callback captures it and reads the fetch time from it
  // later.
  auto config = BootstrapRuntime::Current().remoteConfig;
  if (!config) return;
  const services::ConfigInfo info = config->Info();
  switch (info.lastFetchStatus) {
    case services::LastFetchStatus::Success: {
      engine::Handle<VelmaroSDK> self(this);
      // Values are copied into the policy only from this callback, after activation, since
      // DisplayData reads the active ones.
      config->ActivateAsync([self, config](services::TaskResult, bool) {
        if (!self) return;
        Trace(TAG + "Remote data loaded and ready (last fetch time " + velmaro_sdk::TimeText(config->Info().fetchTime) +
              ").");
        self->DisplayData();
      });
      break;
    }
    // A failed fetch leaves the policy untouched and is not repeated from here; only the reason is
    // traced.
    case services::LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case services::FetchFailureReason::Throttled:
          Trace(TAG + "Fetch throttled until " + velmaro_sdk::TimeText(info.throttledEndTime));
          break;
        case services::FetchFailureReason::Error:
          Trace(TAG + "Fetch failed for unknown reason");
          break;
        default:
          break;
      }
      break;
    case services::LastFetchStatus::Pending:
      Trace(TAG + "Latest Fetch call still pending.");
      break;
    case services::LastFetchStatus::NoFetchYet:
      break;
  }
}

// Each key is handled by itself: one refused value is reported and leaves its field alone, while
// the others are still copied.
void VelmaroSDK::DisplayData() {
  auto& config = BootstrapRuntime::Current().remoteConfig;
  Ad::CAdBase* policy = velmaro_sdk::Policy();
  if (!config || !policy) return;
  for (const char* key : velmaro_sdk::kDisplayOrder) {
    const velmaro_sdk::PacingKey& k = velmaro_sdk::Pacing(key);
    const services::ConfigValue value = config->GetValue(key);
    // A null member pointer marks AD_Random, the field that takes a double.
    if (!k.field) {
      // A fraction is a chance the designer meant; reading it as a whole number would make 0.5 refuse every ad.
      if (auto d = value.DoubleValue()) policy->AD_Random = *d;
      else velmaro_sdk::RefuseValue(k, value, std::to_string(policy->AD_Random));
      continue;
    }
    // A reference into the policy object, so the assignment below changes the policy itself.
    int32_t& field = policy->*k.field;
    auto n = value.LongValue();
    // The range is tested before the narrowing cast. A value of 3000000000 reads as a 64-bit
    // number but exceeds 2147483647, so it is refused instead of wrapping to a negative pacing.
    if (n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max())
      field = static_cast<int32_t>(*n);
    else
      velmaro_sdk::RefuseValue(k, value, std::to_string(field));
  }
}

bool VelmaroSDK::LogTaskCompletion(const services::TaskResult& task, const std::string& operation) {
  switch (task.status) {
    case services::TaskStatus::Canceled:
      Trace(TAG + " LogTaskCompletion " + operation + " canceled.");
      return false;
    case services::TaskStatus::Faulted:
      Trace(TAG + " LogTaskCompletion " + operation + " encounted an error.");
      for (const services::TaskError& e : task.errors) {
        // An error with push code 3 is traced as "Error.3: " and its message; one without a code
        // shows the message alone.
        std::string prefix = e.pushErrorCode ? "Error." + std::to_string(*e.pushErrorCode) + ": " : "";
        Trace(prefix + e.message);
      }
      return false;
    case services::TaskStatus::Completed:
      Trace(TAG + " LogTaskCompletion " + operation + " completed");
      return true;
    // Not finished yet, so nothing is traced and the answer is false.
    case services::TaskStatus::Running:
      return false;
  }
  return false;
}

void VelmaroSDK::OnTokenReceived(const services::PushMessagingService&, const std::string&) {
  Trace(TAG + " OnTokenReceived: a registration token arrived");
}

void VelmaroSDK::OnMessageReceived(const services::PushMessagingService&, const services::PushMessage& e) {
  Trace(TAG + " OnMessageReceived: a new message");
  Trace(TAG + " OnMessageReceived from: " + e.from);
  Trace(TAG + " OnMessageReceived title: " + e.notification.title);
  Trace(TAG + " OnMessageReceived body: " + e.notification.body);
  Trace(TAG + " OnMessageReceived channel id: " + e.notification.androidChannelId);
  Trace(TAG + " OnMessageReceived link: " + e.link);
  for (const auto& [key, value] : e.data) Trace(TAG + " OnMessageReceived  " + key + ": " + value);
}

void VelmaroSDK::OnInitComplete() {
  // The service is looked up again when the callback arrives; if it has gone, both states read
  // False.
  auto& social = BootstrapRuntime::Current().social;
  const bool loggedIn = social && social->IsLoggedIn();
  const bool initialized = social && social->IsInitialized();
  Trace(TAG + " OnInitCompleteCalled IsLoggedIn='" + (loggedIn ? "True" : "False") + "' IsInitialized='" +
        (initialized ? "True" : "False") + "'");
}

void VelmaroSDK::OnHideUnity(bool isGameShown) { Trace(TAG + "Is game shown: " + (isGameShown ? "True" : "False")); }

}  // namespace Velmaro

GLASSFALL_COMPONENT_NAMED(Velmaro::VelmaroSDK, "Velmaro.VelmaroSDK")
