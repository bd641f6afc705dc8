// The services the SDK bootstrap starts, held per engine (a run has one
// engine; a test gets a fresh one): remote configuration, push messaging and
// the social SDK. The analytics services are held by the analytics layer.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "services/push/PushMessagingService.h"
#include "services/remoteconfig/RemoteConfigService.h"
#include "services/social/SocialService.h"

namespace Velmaro {

class BootstrapRuntime : public engine::EngineExtension {
 public:
  static BootstrapRuntime& Current() { return engine::Engine::Current().Extension<BootstrapRuntime>(); }

  std::shared_ptr<services::RemoteConfigService> remoteConfig;
  std::shared_ptr<services::PushMessagingService> push;
  std::shared_ptr<services::SocialService> social;
};

// Installs the services the bootstrap uses (any may be null: what needs it is skipped and logged).
void UseBootstrapServices(std::shared_ptr<services::RemoteConfigService> remoteConfig,
                          std::shared_ptr<services::PushMessagingService> push,
                          std::shared_ptr<services::SocialService> social);

}  // namespace Velmaro
