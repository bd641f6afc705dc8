/*
 * Moves the three services into the current engine's runtime; a later call replaces all three, so
 * a null argument drops the service held before.
 */
#include "sdk/bootstrap/BootstrapRuntime.h"

namespace Velmaro {

void UseBootstrapServices(std::shared_ptr<services::RemoteConfigService> remoteConfig,
                          std::shared_ptr<services::PushMessagingService> push,
                          std::shared_ptr<services::SocialService> social) {
  auto& rt = BootstrapRuntime::Current();
  rt.remoteConfig = std::move(remoteConfig);
  rt.push = std::move(push);
  rt.social = std::move(social);
}

}  // namespace Velmaro
