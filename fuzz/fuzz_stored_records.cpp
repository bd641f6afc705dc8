// The other records the game stores as JSON texts: the analytics player
// record, an analytics counter, the sound settings. The first byte picks the
// record. Reading never crashes; what reads back writes and reads the same.
#include "framework/audio/LocalMusicInfo.h"
#include "FuzzSupport.h"
#include "sdk/analytics/CashOutEvenData.h"
#include "sdk/analytics/GamePlayerBean.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(fuzzing::Text(data + 1, size - 1));
  switch (data[0] % 3) {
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
