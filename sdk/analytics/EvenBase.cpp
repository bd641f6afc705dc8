/*
 * Walks the whole threshold list on each call and sends what is reached but not yet marked, so one
 * call can catch up on several: with thresholds 1, 5 and 10, a total of 7 sends the first two.
 */
#include "sdk/analytics/EvenBase.h"

#include "engine/prefs/Prefs.h"
#include "framework/core/LogUtility.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/NumberText.h"

namespace Velmaro::Analytics::SendEvenLog {

std::string EvenBase::MilestoneName(int threshold) const { return getMyTag() + PaddedWhole(threshold, 3); }

bool EvenBase::updateTime(int a) {
  for (int t : fixTL) {
    if (a < t) continue;
    const std::string name = MilestoneName(t);
    if (engine::Prefs::HasKey(name)) continue;
    Velmaro::LogUtility::instance()->Log("提交：" + name);
    CData::sendTrackEven(name);
    engine::Prefs::SetInt(name, 1);
  }
  return true;
}

}  // namespace Velmaro::Analytics::SendEvenLog
