// The other records the game stores: the analytics player record, an
// analytics counter, the sound settings, the time stamps (the ad gate, the
// countdowns' starts), the countdowns' shared record and the string arrays.
// The first byte picks the record. Reading never crashes; what reads back
// writes and reads the same.
#include "engine/prefs/Prefs.h"
#include "framework/audio/LocalMusicInfo.h"
#include "framework/time/CountDownTool.h"
#include "framework/time/StoredTime.h"
#include "framework/tools/Tool.h"
#include "FuzzSupport.h"
#include "sdk/ads/CAdBase.h"
#include "sdk/analytics/CashOutEvenData.h"
#include "sdk/analytics/GamePlayerBean.h"

namespace {

// A stored time stamp as the ad gate and the countdowns read it: whatever it
// holds, the gate answers, and a stamp that reads back stores the same instant.
void FuzzTimeStamp(const std::string& text) {
  fuzzing::Engine();
  Velmaro::Ad::CAdBase gate;
  engine::Prefs::SetString(gate.AD_LAST_TIME_KEY, text);
  (void)gate.checkAdTimeOut();
  engine::Prefs::SetString("fuzz.stamp", text);
  if (auto t = framework::ReadStoredTime("fuzz.stamp")) {
    framework::StoreTime("fuzz.stamp", *t);
    auto again = framework::ReadStoredTime("fuzz.stamp");
    fuzzing::Require(again && *again == *t);
  }
}

void FuzzCountDownRecord(const std::string& text) {
  framework::CountDownInfo info, again;
  if (!engine::ReadRecord(info, text).parsed) return;
  const std::string written = engine::WriteRecord(info);
  fuzzing::Require(engine::ReadRecord(again, written).Complete() && engine::WriteRecord(again) == written);
}

void FuzzStringArray(const std::string& text) {
  using Velmaro::ToolUtil::Tool;
  const std::vector<std::string> items = Tool::SplitEscaped(text, ',');
  fuzzing::Require(Tool::SplitEscaped(Tool::JoinEscaped(items, ','), ',') == items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(fuzzing::Text(data + 1, size - 1));
  switch (data[0] % 6) {
    case 0: {
      Velmaro::Ad::GamePlayerBean bean, again;
      if (Velmaro::Ad::GamePlayerBean::FromJson(text, bean))
        fuzzing::Require(Velmaro::Ad::GamePlayerBean::FromJson(bean.ToJson(), again) && again.ToJson() == bean.ToJson());
      break;
    }
    case 1: {
      Velmaro::Analytics::CashOutCheck::CashOutEvenData counter, again;
      if (Velmaro::Analytics::CashOutCheck::CashOutEvenData::FromJson(text, counter))
        fuzzing::Require(Velmaro::Analytics::CashOutCheck::CashOutEvenData::FromJson(counter.ToJson(), again) &&
                         again.ToJson() == counter.ToJson());
      break;
    }
    case 3:
      FuzzTimeStamp(text);
      break;
    case 4:
      FuzzCountDownRecord(text);
      break;
    case 5:
      FuzzStringArray(text);
      break;
    default: {
      if (auto music = framework::LocalMusicInfo::FromJson(text)) {
        auto again = framework::LocalMusicInfo::FromJson(music->ToJson());
        fuzzing::Require(again && again->ToJson() == music->ToJson());
      }
      break;
    }
  }
  return 0;
}
