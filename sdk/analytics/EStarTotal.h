// The star total milestones game_fix_001 ... game_fix_420: 38 thresholds
// (1, 5, 10 to 300 by 10, 330, 350, 360, 390, 400, 420), fed by CData::GameStart.
// Their names are the keys of the attribution token table.
#pragma once

#include "sdk/analytics/EvenBase.h"

namespace Velmaro::Analytics::SendEvenLog {

class EStarTotal : public EvenBase {
 public:
  EStarTotal();
  // The single instance of the run, created on first use (no Init call).
  static EStarTotal* Instance();
};

}  // namespace Velmaro::Analytics::SendEvenLog
