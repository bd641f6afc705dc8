/*
 * Turns two JSON settings files into an AdConfig, or throws at the first problem, so a caller
 * never receives a half-filled one. Load fetches the texts and hands them to FromJson, which
 * parses both and then passes each member through Setting. The format checks belong to the ad and
 * attribution services; the file names travel along only for the error messages.
 */
#include "sdk/ads/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/attribution/LocalAttribution.h"

namespace Velmaro::Ad {

namespace ad_config {

engine::Json ParseObject(const std::string& text, const std::string& file) {
  engine::Json j;
  if (!engine::TryParseJson(text, j)) throw engine::ContentError(file + ": not valid JSON");
  // Needed besides the parse, because a text such as [1, 2] or 5 is valid JSON too but has no
  // members to look up.
  if (!j.is_object()) throw engine::ContentError(file + ": expected a JSON object");
  return j;
}

// The text at /key (or /parent/key) in the expected shape; the value itself
// never appears in the message.
std::string Setting(const engine::Json& j, const std::string& file, const std::string& pointer,
                    const std::function<bool(const std::string&)>& valid, const std::string& shape) {
  // A JSON pointer is a path of keys: "/ad_units/banner" means the member banner inside the member
  // ad_units.
  engine::Json::json_pointer at(pointer);
  // Tested before the read below, so an absent member is reported with its file, key and expected
  // shape.
  if (!j.contains(at)) throw engine::ContentError(file + ": " + pointer + ": missing (" + shape + ")");
  const engine::Json& v = j[at];
  // The type is tested first, since asking a number for its string would raise the JSON library's
  // own error instead of this one.
  if (!v.is_string() || !valid(v.get<std::string>()))
    throw engine::ContentError(file + ": " + pointer + ": expected " + shape);
  return v.get<std::string>();
}

}  // namespace ad_config

AdConfig AdConfig::FromJson(const std::string& mediationText, const std::string& mediationFile,
                            const std::string& attributionText, const std::string& attributionFile) {
  using ad_config::Setting;
  engine::Json m = ad_config::ParseObject(mediationText, mediationFile);
  // Both files are parsed before a member is read, so an unparsable attribution file is reported
  // ahead of a malformed mediation key.
  engine::Json a = ad_config::ParseObject(attributionText, attributionFile);
  const std::string unit = "16 lower-case hexadecimal digits";
  AdConfig c;
  c.sdkKey = Setting(m, mediationFile, "/sdk_key", services::IsValidAdSdkKey, "86 letters, digits and underscores");
  c.bannerAdUnitId = Setting(m, mediationFile, "/ad_units/banner", services::IsValidAdUnitId, unit);
  c.interstitialAdUnitId = Setting(m, mediationFile, "/ad_units/interstitial", services::IsValidAdUnitId, unit);
  c.rewardedAdsAdUnitId = Setting(m, mediationFile, "/ad_units/rewarded", services::IsValidAdUnitId, unit);
  c.AppOpenAdUnitId = Setting(m, mediationFile, "/ad_units/app_open", services::IsValidAdUnitId, unit);
  c.mrecAdUnitId = Setting(m, mediationFile, "/ad_units/mrec", services::IsValidAdUnitId, unit);
  c.appToken = Setting(a, attributionFile, "/app_token", services::LocalAttribution::IsValidAppToken,
                       "12 lower-case letters and digits");
  return c;
}

AdConfig AdConfig::Load() {
  auto read = [](const char* resource) {
    auto asset = engine::Resources::Load<engine::TextAsset>(resource);
    if (!asset) throw engine::ContentError(std::string(resource) + ".json: missing from the content folder");
    // Pairs the text with the file name looked up for it, which FromJson puts at the front of its
    // errors.
    return std::make_pair(asset->text, engine::Resources::FindFile(resource, {".json"}));
  };
  auto [mediation, mediationFile] = read(kMediationResource);
  auto [attribution, attributionFile] = read(kAttributionResource);
  return FromJson(mediation, mediationFile, attribution, attributionFile);
}

}  // namespace Velmaro::Ad
