// The SDK's ad entry point: Init once, the country query behind the first
// language choice, and the short vibration.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/Handheld.h"
#include "framework/audio/ShortVibration.h"
#include "localisation/LanguageManager.h"
#include "services/locale/DeviceLocale.h"
#include "tests/sdk/ads_test_support.h"

using Velmaro::Ad::CAd;

namespace ads_test {
namespace {

// A device locale whose platform call fails.
class BrokenLocale : public services::DeviceLocale {
 public:
  std::string RegionCode() const override { throw std::runtime_error("no activity"); }
};

class CAdTest : public AdsTest {
 protected:
  // Clears the static hooks in the destructor, because it also runs when an ASSERT leaves a test
  // body early. No test in this file installs the country provider or the vibration hook by hand,
  // yet both are reset so that neither outlives the fixture.
  ~CAdTest() override {
    services::DeviceLocale::Use(nullptr);
    services::DeviceLocale::SetRegionOverride(std::nullopt);
    Velmaro::ToolUtil::LanguageManager::SetCountryProvider(nullptr);
    framework::SetShortVibration(nullptr);
  }
};

TEST_F(CAdTest, InitCreatesTheAdapterOnceAndThePlayerRecord) {
  EXPECT_FALSE(CAd::instance()->isOK);
  EXPECT_EQ(CAd::instance()->ad, nullptr);
  StartAds();
  EXPECT_TRUE(CAd::instance()->isOK);
  ASSERT_NE(dynamic_cast<Velmaro::Ad::CAdMAX*>(CAd::instance()->ad.get()), nullptr);
  EXPECT_TRUE(engine::Prefs::HasKey("ZEBQ_VelmGamePlayer"));
  EXPECT_EQ(local.analytics->Events().front().name, "C_Init");
  // The raw address is kept for comparison only: an Init that built another adapter would put a
  // different object behind the pointer.
  Velmaro::Ad::CAdBase* first = CAd::instance()->ad.get();
  CAd::instance()->Init();
  EXPECT_EQ(CAd::instance()->ad.get(), first) << "a second Init changes nothing";
}

TEST_F(CAdTest, TheStartEventIsDroppedWhileAnalyticsIsNotReady) {
  StartNotReady();
  Velmaro::Ad::UseMediationService(std::make_shared<services::SimulatedAdNetwork>(Quick()));
  CAd::instance()->Init();
  // Turning the flag on only now shows that the event is dropped, not queued: becoming ready must
  // not bring C_Init back.
  Velmaro::Analytics::CData::isOK = true;  // the dependency check answers after Init
  for (const auto& e : local.analytics->Events()) EXPECT_NE(e.name, "C_Init");
}

TEST_F(CAdTest, TheCountryComesFromTheDeviceLocaleAndAnErrorReadsAsNone) {
  services::DeviceLocale::SetRegionOverride("TH");
  EXPECT_EQ(CAd::instance()->getCountry(), "TH");
  EXPECT_TRUE(Traced(" getCountry TH"));
  // The override goes first, so that the next query reaches the broken locale.
  services::DeviceLocale::SetRegionOverride(std::nullopt);
  services::DeviceLocale::Use(std::make_unique<BrokenLocale>());
  // The inner query lets the platform's exception through; getCountry is the layer that turns it
  // into an empty string.
  EXPECT_THROW(CAd::instance()->countryCodeAndroid(), std::runtime_error);
  // The error output of the expected failure is captured and thrown away, which keeps it out of
  // the test log. The capture has to be ended before another one can start.
  testing::internal::CaptureStderr();
  EXPECT_EQ(CAd::instance()->getCountry(), "");
  testing::internal::GetCapturedStderr();
}

TEST_F(CAdTest, TheFirstLanguageIsChosenThroughTheAdLayersCountry) {
  StartAds();
  services::DeviceLocale::SetRegionOverride("BR");
  // Old traces are dropped so that the getCountry line found below can only come from choosing the
  // language.
  traces.clear();
  Velmaro::ToolUtil::LanguageManager::Instance()->ApplyInitialLanguage();
  EXPECT_EQ(Velmaro::ToolUtil::LanguageManager::Instance()->LanguageType(), LanguageType::Br);
  EXPECT_TRUE(Traced(" getCountry BR"));

  // The first choice left a saved language; with it still stored, the second call would not have
  // to choose again.
  engine::Prefs::DeleteKey(Velmaro::ToolUtil::LanguageManager::kLanguagePref);
  services::DeviceLocale::SetRegionOverride(std::nullopt);
  services::DeviceLocale::Use(std::make_unique<BrokenLocale>());
  testing::internal::CaptureStderr();
  Velmaro::ToolUtil::LanguageManager::Instance()->ApplyInitialLanguage();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Velmaro::ToolUtil::LanguageManager::Instance()->LanguageType(), LanguageType::En)
      << "a region the platform cannot give is none";
}

TEST_F(CAdTest, TheShortVibrationGoesThroughTheDeviceServices) {
  StartAds();
  // The counter may already be above zero, so the test compares it with its earlier value.
  int before = engine::Handheld::ShortVibrationCount();
  framework::ShortVibration();
  EXPECT_EQ(engine::Handheld::ShortVibrationCount(), before + 1);
}

}  // namespace
}  // namespace ads_test
