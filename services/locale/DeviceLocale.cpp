/*
 * Finds the device's region from a replaceable service, with an override that is asked first. Both
 * live in function-local statics, made on first use, so calls during static initialization find
 * them ready.
 */
#include "services/locale/DeviceLocale.h"

#include <cstdlib>

namespace services {

namespace {

std::unique_ptr<DeviceLocale>& Service() {
  static std::unique_ptr<DeviceLocale> service = std::make_unique<EnvironmentLocale>();
  return service;
}

std::optional<std::string>& Override() {
  static std::optional<std::string> region;
  return region;
}

}  // namespace

DeviceLocale& DeviceLocale::Current() { return *Service(); }

void DeviceLocale::Use(std::unique_ptr<DeviceLocale> locale) {
  // The old service is destroyed here, so a reference kept from Current() must not be used
  // afterwards.
  Service() = locale ? std::move(locale) : std::make_unique<EnvironmentLocale>();
}

void DeviceLocale::SetRegionOverride(std::optional<std::string> region) { Override() = std::move(region); }
const std::optional<std::string>& DeviceLocale::RegionOverride() { return Override(); }

std::string DeviceLocale::Region() {
  if (Override()) return *Override();
  return Current().RegionCode();
}

std::string RegionOfLocaleName(std::string_view name) {
  size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view rest = name.substr(underscore + 1);
  size_t end = rest.find_first_of(".@");
  // Without "." or "@", end is npos and substr takes the whole rest: "pt_BR" gives "BR".
  return std::string(rest.substr(0, end));
}

EnvironmentLocale::EnvironmentLocale(GetEnv getenv) : _getenv(std::move(getenv)) {
  if (!_getenv) _getenv = [](const char* var) -> const char* { return std::getenv(var); };
}

std::string EnvironmentLocale::RegionCode() const {
  // The variable that decides the messages' locale, in POSIX precedence.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = _getenv(var);
    // The first variable with text decides, even without a region: LC_ALL "C" with LANG
    // "pt_BR.UTF-8" gives "".
    if (value && *value) return RegionOfLocaleName(value);
  }
  return "";
}

}  // namespace services
