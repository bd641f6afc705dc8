// Shared set-up of the analytics tests: a fresh engine and in-memory
// preferences per test, the SDK trace lines captured, and the local services
// installed in memory, ready (as the SDK bootstrap makes them once their
// dependency check succeeds) or not.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "framework/core/LogUtility.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/LocalAnalyticsServices.h"
#include "tests/support/EngineFixture.h"

namespace analytics_test {

// True when text has `length` characters, each in `alphabet`.
inline bool IsMadeOf(const std::string& text, size_t length, const std::string& alphabet) {
  if (text.size() != length) return false;
  for (char c : text)
    if (alphabet.find(c) == std::string::npos) return false;
  return true;
}
inline bool IsHexId(const std::string& text) { return IsMadeOf(text, 32, "0123456789abcdef"); }

class AnalyticsTest : public testsupport::EngineFixture {
 protected:
  AnalyticsTest() {
    engine::Prefs::UseMemory();
    Velmaro::LogUtility::instance()->SetSink([this](const std::string& text, bool) { traces.push_back(text); });
  }
  ~AnalyticsTest() override { Velmaro::LogUtility::instance()->SetSink(nullptr); }

  // Installs the local services (memory only unless dataDir is given) and
  // makes analytics ready, as the bootstrap does after the dependency check.
  void StartReady(const std::string& dataDir = "") {
    local = Velmaro::Analytics::InstallLocalAnalytics(dataDir);
    Velmaro::Analytics::CData::isOK = true;
  }
  // Installs the local services; analytics stays off.
  void StartNotReady(const services::LocalAnalyticsSettings& settings = {}) {
    local = Velmaro::Analytics::InstallLocalAnalytics("", settings);
  }

  std::vector<std::string> AnalyticsNames() const {
    std::vector<std::string> out;
    for (const auto& e : local.analytics->Events()) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> AttributionNames() const {
    std::vector<std::string> out;
    for (const auto& e : local.attribution->Events()) out.push_back(e.name);
    return out;
  }
  bool Traced(const std::string& line) const {
    for (const auto& t : traces)
      if (t == line) return true;
    return false;
  }

  Velmaro::Analytics::LocalAnalyticsHandles local;
  std::vector<std::string> traces;
};

}  // namespace analytics_test
