/*
 * Builds the simulated ad settings from a JSON file and from a comma-separated list of key=value
 * overrides, checking each value before it is stored. Both routes end in the same setters, which
 * return an empty string when done, "unknown" for a key they do not have, or a phrase that the
 * callers put after "expected". The JSON route turns a problem into a ContentError naming the file
 * and the path within it, the override route into an invalid_argument. What the input leaves out
 * keeps the value it had.
 */
#include "services/ads/SimulatedAdSettings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

namespace services {

// These names are also the keys under "formats" in the JSON and the prefixes in overrides such as
// banner.fill, so changing one breaks existing settings.
const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::AppOpen: return "app_open";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
  }
  // Reached only by a value outside the enum.
  return "interstitial";
}

namespace ad_settings {

// Finds the format by running AdFormatName over the values 0 to kAdFormatCount - 1, so the enum
// must stay contiguous from 0. The match is exact, case included.
std::optional<AdFormat> FormatNamed(const std::string& name) {
  for (int i = 0; i < kAdFormatCount; ++i)
    if (name == AdFormatName(static_cast<AdFormat>(i))) return static_cast<AdFormat>(i);
  return std::nullopt;
}

// NaN fails both comparisons, so it is refused too.
bool IsShare(double v) { return v >= 0 && v <= 1; }
bool IsNonNegative(double v) { return std::isfinite(v) && v >= 0; }

// Sets one per-format number; "" when done, else what is wrong with it.
std::string SetFormatValue(SimulatedFormatSettings& f, const std::string& key, double v) {
  if (key == "fill" || key == "display_error" || key == "skip") {
    if (!IsShare(v)) return "a share from 0 to 1";
    (key == "fill" ? f.fill : key == "skip" ? f.skip : f.displayError) = v;
    return "";
  }
  if (key == "latency" || key == "revenue") {
    if (!IsNonNegative(v)) return "a number of 0 or more";
    (key == "latency" ? f.latency : f.revenue) = v;
    return "";
  }
  return "unknown";
}

// Sets one whole-network number (not per format); "" when done, "unknown" when not such a key.
std::string SetNetworkValue(SimulatedAdSettings& s, const std::string& key, double v) {
  if (key == "seed") {
    // The limit lies just under 2^64 (about 1.845e19), so the cast below cannot overflow. The seed
    // arrives as a double, so above 2^53 neighbouring whole numbers may round to the same seed.
    if (!(v >= 0 && v < 1.8e19 && std::floor(v) == v)) return "a whole number of 0 or more";
    s.seed = static_cast<uint64_t>(v);
    return "";
  }
  double* target = key == "init_latency"         ? &s.initLatency
                   : key == "refresh"            ? &s.refresh
                   : key == "interstitial_watch" ? &s.interstitialWatch
                   : key == "rewarded_watch"     ? &s.rewardedWatch
                                                 : nullptr;
  if (!target) return "unknown";
  if (!IsNonNegative(v)) return "a number of 0 or more";
  // Zero passed the check above; only refresh has to refuse it.
  if (key == "refresh" && v <= 0) return "a number above 0";
  *target = v;
  return "";
}

// A key of the whole network or of every format at once.
std::string SetTopValue(SimulatedAdSettings& s, const std::string& key, double v) {
  // Anything but "unknown" settles the key here, whether stored or refused; only a key the network
  // does not have is tried on the formats.
  std::string problem = SetNetworkValue(s, key, v);
  if (problem != "unknown") return problem;
  for (auto& f : s.formats) {
    problem = SetFormatValue(f, key, v);
    // Each format judges the value alike, so a refusal comes at the first one, before any format
    // has changed.
    if (!problem.empty()) return problem;
  }
  return "";
}

double NumberAt(const engine::Json& value, const std::string& file, const std::string& where) {
  if (!value.is_number()) throw engine::ContentError(file + ": " + where + ": expected a number");
  return value.get<double>();
}

void ReadFormats(SimulatedAdSettings& s, const engine::Json& formats, const std::string& file) {
  if (!formats.is_object()) throw engine::ContentError(file + ": /formats: expected an object");
  for (const auto& [name, body] : formats.items()) {
    std::optional<AdFormat> format = FormatNamed(name);
    std::string where = "/formats/" + name;
    if (!format)
      throw engine::ContentError(file + ": " + where +
                                 ": not an ad format (rewarded, interstitial, app_open, banner, mrec)");
    if (!body.is_object()) throw engine::ContentError(file + ": " + where + ": expected an object");
    SimulatedFormatSettings& f = s.Of(*format);
    for (const auto& [key, value] : body.items()) {
      // The one text setting, taken before NumberAt, which would throw on a string.
      if (key == "network") {
        if (!value.is_string() || value.get<std::string>().empty())
          throw engine::ContentError(file + ": " + where + "/network: expected the network's name");
        f.network = value.get<std::string>();
        continue;
      }
      std::string problem = SetFormatValue(f, key, NumberAt(value, file, where + "/" + key));
      if (problem == "unknown") throw engine::ContentError(file + ": " + where + "/" + key + ": unknown setting");
      if (!problem.empty()) throw engine::ContentError(file + ": " + where + "/" + key + ": expected " + problem);
    }
  }
}

}  // namespace ad_settings

SimulatedAdSettings SimulatedAdSettings::FromJson(const std::string& text, const std::string& file) {
  engine::Json j;
  if (!engine::TryParseJson(text, j)) throw engine::ContentError(file + ": not valid JSON");
  if (!j.is_object()) throw engine::ContentError(file + ": expected a JSON object");
  SimulatedAdSettings s;
  // Top-level values first, so the per-format ones win wherever they stand in the file.
  for (const auto& [key, value] : j.items()) {
    if (key == "formats") continue;
    std::string problem = ad_settings::SetTopValue(s, key, ad_settings::NumberAt(value, file, "/" + key));
    if (problem == "unknown") throw engine::ContentError(file + ": /" + key + ": unknown setting");
    if (!problem.empty()) throw engine::ContentError(file + ": /" + key + ": expected " + problem);
  }
  if (j.contains("formats")) ad_settings::ReadFormats(s, j["formats"], file);
  return s;
}

SimulatedAdSettings SimulatedAdSettings::Load() {
  // Read directly, not through the engine's cache: the settings are wanted
  // before an engine runs, when the command line is checked.
  std::string file = engine::Resources::FindFile(kResource, {".json"});
  // With no settings file the defaults stand; a file that is found but bad throws instead.
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) throw engine::ContentError(file + ": cannot be read");
  return FromJson(text.str(), file);
}

// Items take effect from left to right, unlike in the JSON: "banner.fill=1,fill=0.5" leaves banner
// at 0.5, while the reverse order leaves it at 1. When an item throws, those before it stay
// applied.
void SimulatedAdSettings::ApplyOverrides(const std::string& spec) {
  size_t start = 0;
  while (start <= spec.size()) {
    size_t comma = spec.find(',', start);
    std::string item = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Going one past the end stops the loop. After a trailing comma start equals the size, which
    // gives one last empty item, skipped below.
    start = comma == std::string::npos ? spec.size() + 1 : comma + 1;
    if (item.empty()) continue;
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) throw std::invalid_argument("\"" + item + "\" is not key=value");
    std::string key = item.substr(0, eq), text = item.substr(eq + 1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "0.5x" is refused. from_chars ignores the locale and
    // takes no leading space or plus sign, but does read "inf" and "nan", which the setters turn
    // down.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
      throw std::invalid_argument(key + ": \"" + text + "\" is not a number");
    std::string problem;
    // Only the key is searched, so the point in "fill=0.5" does not make it a per-format item.
    size_t dot = key.find('.');
    if (dot == std::string::npos) {
      problem = ad_settings::SetTopValue(*this, key, v);
    } else {
      std::optional<AdFormat> format = ad_settings::FormatNamed(key.substr(0, dot));
      problem = format ? ad_settings::SetFormatValue(Of(*format), key.substr(dot + 1), v) : "unknown";
    }
    if (problem == "unknown")
      throw std::invalid_argument(key + ": unknown setting (fill, latency, display_error, skip, revenue, seed, "
                                        "refresh, init_latency, or FORMAT.fill and the like)");
    if (!problem.empty()) throw std::invalid_argument(key + ": expected " + problem + ", got \"" + text + "\"");
  }
}

}  // namespace services
