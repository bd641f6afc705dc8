#include "services/locale/DeviceLocale.h"

#include <gtest/gtest.h>

#include <map>

namespace {

services::EnvironmentLocale With(std::map<std::string, std::string> vars) {
  return services::EnvironmentLocale([vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  });
}

class FixedLocale : public services::DeviceLocale {
 public:
  explicit FixedLocale(std::string r) : _r(std::move(r)) {}
  std::string RegionCode() const override { return _r; }

 private:
  std::string _r;
};

}  // namespace

TEST(DeviceLocale, RegionOfALocaleName) {
  struct Case {
    const char* name;
    const char* region;
  } cases[] = {
      {"pt_BR.UTF-8", "BR"}, {"en_US", "US"},     {"sr_RS@latin", "RS"}, {"de_DE.UTF-8@euro", "DE"},
      {"en_us.utf8", "us"},  {"C", ""},           {"POSIX", ""},         {"C.UTF-8", ""},
      {"de", ""},            {"zh_Hant_TW", "Hant_TW"}, {"en_", ""},     {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::RegionOfLocaleName(c.name), c.region);
  }
}

TEST(DeviceLocale, VariablesAreReadInPosixPrecedence) {
  EXPECT_EQ(With({{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}).RegionCode(), "JP");
  EXPECT_EQ(With({{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}).RegionCode(), "FR");
  EXPECT_EQ(With({{"LANG", "th_TH.UTF-8"}}).RegionCode(), "TH");
  EXPECT_EQ(With({{"LC_ALL", "C"}, {"LANG", "de_DE"}}).RegionCode(), "") << "a set LC_ALL decides even without a region";
  EXPECT_EQ(With({}).RegionCode(), "");
}

TEST(DeviceLocale, TheOverrideWinsOverTheServiceAndCanBeEmpty) {
  services::DeviceLocale::Use(std::make_unique<FixedLocale>("KR"));
  EXPECT_EQ(services::DeviceLocale::Region(), "KR");
  services::DeviceLocale::SetRegionOverride("BR");
  EXPECT_EQ(services::DeviceLocale::Region(), "BR");
  services::DeviceLocale::SetRegionOverride("");
  EXPECT_EQ(services::DeviceLocale::Region(), "");
  services::DeviceLocale::SetRegionOverride(std::nullopt);
  EXPECT_EQ(services::DeviceLocale::Region(), "KR");
  services::DeviceLocale::Use(nullptr);
  EXPECT_NE(dynamic_cast<services::EnvironmentLocale*>(&services::DeviceLocale::Current()), nullptr);
}
