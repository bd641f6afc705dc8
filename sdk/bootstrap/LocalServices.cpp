/*
 * Builds the local services from the settings files and the options, hands them to the analytics,
 * ad and bootstrap layers, and returns them to the caller under their concrete types.
 */
#include "sdk/bootstrap/LocalServices.h"

#include "sdk/ads/AdRuntime.h"
#include "sdk/bootstrap/BootstrapRuntime.h"

namespace Velmaro {

LocalServices InstallLocalServices(const LocalServicesOptions& options) {
  services::RemoteConfigSettings remote = services::RemoteConfigSettings::Load();
  // An empty address counts as given and replaces the one from the file.
  if (options.remoteConfigUrl) remote.url = *options.remoteConfigUrl;
  LocalServices s;
  s.analytics = Analytics::InstallLocalAnalytics(options.dataDir, options.analytics);
  s.ads = std::make_shared<services::SimulatedAdNetwork>(options.ads);
  Ad::UseMediationService(s.ads);
  s.remoteConfig = std::make_shared<services::HttpRemoteConfig>(remote);
  s.push = std::make_shared<services::LocalPushMessaging>();
  // Queued before the service is installed, so the messages are already waiting when the game
  // starts to listen.
  for (const auto& m : options.pushMessages) s.push->Deliver(m);
  s.social = std::make_shared<services::LocalSocial>(services::LocalSocialSettings::Load());
  UseBootstrapServices(s.remoteConfig, s.push, s.social);
  return s;
}

}  // namespace Velmaro
