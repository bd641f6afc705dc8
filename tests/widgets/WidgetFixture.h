// The engine fixture over the game's own content (the real text table and
// page templates), with fresh in-memory preferences and English as the
// language, as on a device whose region is the United States.
#pragma once

#include "engine/prefs/Prefs.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageTool.h"
#include "services/locale/DeviceLocale.h"
#include "tests/support/EngineFixture.h"

namespace testwidgets {

class WidgetFixture : public testsupport::EngineFixture {
 protected:
  WidgetFixture() {
    engine::Prefs::UseMemory();
    services::DeviceLocale::SetRegionOverride("US");
    Velmaro::ToolUtil::LanguageTool::IsLanguageToolBool = false;
  }
  ~WidgetFixture() override {
    services::DeviceLocale::SetRegionOverride(std::nullopt);
    engine::Prefs::UseMemory();
  }
};

}  // namespace testwidgets
