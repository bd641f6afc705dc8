/*
 * Gives the ad layer its mediation service, building the simulated one on first use if none was
 * installed.
 */
#include "sdk/ads/AdRuntime.h"

#include "sdk/ads/CAd.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace Velmaro::Ad {

AdRuntime::AdRuntime() = default;
// Defined here, where CAd is complete; the header's unique_ptr only sees a forward declaration.
AdRuntime::~AdRuntime() = default;

void UseMediationService(std::shared_ptr<services::AdMediationService> service) {
  AdRuntime::Current().mediation = std::move(service);
}

services::AdMediationService& MediationService() {
  auto& rt = AdRuntime::Current();
  if (!rt.mediation) rt.mediation = std::make_shared<services::SimulatedAdNetwork>(services::SimulatedAdSettings::Load());
  return *rt.mediation;
}

}  // namespace Velmaro::Ad
