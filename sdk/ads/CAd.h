// The SDK's entry point for advertising and device queries: it creates and
// holds the one ad policy object (the mediation adapter) for the run, and
// answers the device's country code and the short vibration.
//
//   CAd::instance()->Init();   // once, at start-up
//   CAd::instance()->ad->ShowAdAnyway("TY_WinPanel", "GoHome", [] { NextLevel(); });
#pragma once

#include <memory>
#include <string>

#include "sdk/ads/CAdBase.h"

namespace Velmaro::Ad {

class CAd {
 public:
  // The running engine's instance, made on first use.
  static CAd* instance();

  std::unique_ptr<CAdBase> ad;  // every ad request goes through it; none before Init
  bool isOK = false;            // the ad layer is created and initialised

  // "C_Init", the player record, the adapter and its start-up. Once per run: a
  // second call is reported on the log and changes nothing. Also makes this
  // the source of the localiser's first-run region and of the short vibration.
  void Init();
  // The device's region code ("TH", "us", possibly ""); a platform error reads as "".
  std::string getCountry();
  // The region code as the device-locale service gives it; its errors reach the caller.
  std::string countryCodeAndroid();
  // The device's short vibration.
  void vibrateShort();
};

}  // namespace Velmaro::Ad
