// The device-locale service: the device's region code, as the platform gives
// it (case kept, possibly empty). The local stand-in reads the user's locale
// from the environment (LC_ALL, else LC_MESSAGES, else LANG: "pt_BR.UTF-8"
// gives "BR"); the application can override it (--region XX).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace services {

class DeviceLocale {
 public:
  virtual ~DeviceLocale() = default;
  // The region code of the device's locale: "US", "BR", "us", or "" when there is none.
  virtual std::string RegionCode() const = 0;

  // The service the game uses (the environment stand-in unless replaced).
  static DeviceLocale& Current();
  // Replaces the service (tests, other platforms); null restores the stand-in.
  static void Use(std::unique_ptr<DeviceLocale> locale);
  // A region that wins over whatever the service reports (the --region
  // setting; "" is a valid region: none). nullopt removes the override.
  static void SetRegionOverride(std::optional<std::string> region);
  static const std::optional<std::string>& RegionOverride();
  // The override when set, else the service's region.
  static std::string Region();
};

// The region part of a POSIX locale name: after the first "_", before "." or
// "@" ("en_US.UTF-8" -> "US", "sr_RS@latin" -> "RS", "C" -> "", "de" -> "").
std::string RegionOfLocaleName(std::string_view name);

// The stand-in: the locale variables of the environment, read each time.
class EnvironmentLocale : public DeviceLocale {
 public:
  using GetEnv = std::function<const char*(const char*)>;
  // getenv reads a variable (null or "" counts as unset); the process environment by default.
  explicit EnvironmentLocale(GetEnv getenv = nullptr);
  std::string RegionCode() const override;

 private:
  GetEnv _getenv;
};

}  // namespace services
