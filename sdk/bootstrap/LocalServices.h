// The local services a run of the game starts on (no account anywhere): the
// analytics and attribution services on the data folder's event files, the
// simulated ad network, remote configuration over HTTP from the address in
// content/config/remote.json (or the one given), the push messaging stand-in
// with the messages given, and the social SDK stand-in with the app id of
// content/config/social.json. The scene's VelmaroSDK object then starts them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/LocalAnalyticsServices.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedAdSettings.h"
#include "services/push/LocalPushMessaging.h"
#include "services/remoteconfig/HttpRemoteConfig.h"
#include "services/social/LocalSocial.h"

namespace Velmaro {

struct LocalServicesOptions {
  std::string dataDir;  // the folder of the event files; "" keeps the events in memory
  services::LocalAnalyticsSettings analytics;
  services::SimulatedAdSettings ads;
  // Replaces the address of the settings file ("" = none: fetches fail as without network).
  std::optional<std::string> remoteConfigUrl;
  // Messages the push stand-in delivers once the game listens.
  std::vector<services::PushMessage> pushMessages;
};

struct LocalServices {
  Analytics::LocalAnalyticsHandles analytics;
  std::shared_ptr<services::SimulatedAdNetwork> ads;
  std::shared_ptr<services::HttpRemoteConfig> remoteConfig;
  std::shared_ptr<services::LocalPushMessaging> push;
  std::shared_ptr<services::LocalSocial> social;
};

// Reads the settings files and installs the services for the running engine,
// before the game scene is loaded. Throws engine::ContentError for a
// malformed settings file. An address that is not http or https makes every
// fetch fail with an error.
LocalServices InstallLocalServices(const LocalServicesOptions& options);

}  // namespace Velmaro
