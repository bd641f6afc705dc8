/*
 * Owns the start-up of the ad layer and answers device queries. Init creates the CAdMAX adapter,
 * starts it, and only then sets isOK, the flag that callers test before using ad. It finally
 * registers two lambdas that look up the instance at each call instead of keeping a pointer to
 * this one.
 */
#include "sdk/ads/CAd.h"

#include <exception>

#include "engine/audio/Handheld.h"
#include "engine/core/Log.h"
#include "framework/audio/ShortVibration.h"
#include "framework/core/LogUtility.h"
#include "localisation/LanguageManager.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAdMAX.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/CDataEvenName.h"
#include "sdk/analytics/GamePlayer.h"
#include "services/locale/DeviceLocale.h"

namespace Velmaro::Ad {

CAd* CAd::instance() {
  auto& rt = AdRuntime::Current();
  if (!rt.cad) rt.cad = std::make_unique<CAd>();
  return rt.cad.get();
}

void CAd::Init() {
  if (isOK) {
    engine::Log::Warning("ads: the ad layer is already initialised; the second Init is ignored");
    return;
  }
  Analytics::CData::LogEvent(Analytics::CDataEvenName::C_Init);
  GamePlayer::Instance();
  ad = std::make_unique<CAdMAX>();
  ad->Init();
  isOK = true;
  ToolUtil::LanguageManager::SetCountryProvider([] { return CAd::instance()->getCountry(); });
  framework::SetShortVibration([] { CAd::instance()->vibrateShort(); });
}

std::string CAd::getCountry() {
  std::string code;
  try {
    // On an exception code keeps its initial empty string, so callers get "" and need no handler
    // of their own.
    code = countryCodeAndroid();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("ads: the device's region could not be read (") + e.what() + "); none is used");
  }
  LogUtility::instance()->Log(" getCountry " + code);
  return code;
}

std::string CAd::countryCodeAndroid() { return services::DeviceLocale::Region(); }

void CAd::vibrateShort() { engine::Handheld::VibrateShort(); }

}  // namespace Velmaro::Ad
