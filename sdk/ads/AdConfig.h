// The deployment's ad accounts: the mediation SDK key and the five ad unit
// ids (content/config/mediation.json) and the attribution app token
// (content/config/attribution.json). They are settings, not code, and never
// go to a log or an event: a malformed value is reported by its key alone.
#pragma once

#include <string>

namespace Velmaro::Ad {

struct AdConfig {
  std::string sdkKey;  // 86 letters, digits and underscores
  // 16 lower-case hexadecimal digits each.
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdsAdUnitId;
  std::string AppOpenAdUnitId;
  std::string mrecAdUnitId;
  std::string appToken;  // 12 lower-case letters and digits

  static constexpr const char* kMediationResource = "config/mediation";
  static constexpr const char* kAttributionResource = "config/attribution";

  // Both files through the resources. Throws engine::ContentError naming the
  // file and the member when one is missing or malformed.
  static AdConfig Load();
  // The two files' texts; the names are what errors call them.
  static AdConfig FromJson(const std::string& mediationText, const std::string& mediationFile,
                           const std::string& attributionText, const std::string& attributionFile);
};

}  // namespace Velmaro::Ad
