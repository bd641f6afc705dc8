/*
 * Fills the threshold list in ascending order, which is also the order in which updateTime sends
 * milestones when one star total reaches several at once.
 */
#include "sdk/analytics/EStarTotal.h"

#include "sdk/analytics/AnalyticsRuntime.h"

namespace Velmaro::Analytics::SendEvenLog {

EStarTotal::EStarTotal() {
  meTag = "game_fix_";
  fixTL = {1, 5};
  for (int t = 10; t <= 300; t += 10) fixTL.push_back(t);
  for (int t : {330, 350, 360, 390, 400, 420}) fixTL.push_back(t);
}

EStarTotal* EStarTotal::Instance() { return AnalyticsRuntime::Current().Single<EStarTotal>(false); }

}  // namespace Velmaro::Analytics::SendEvenLog
