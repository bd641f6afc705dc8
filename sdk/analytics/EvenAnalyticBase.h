// A count milestone counter: counts level ends or shown ads and, at each
// threshold of its list, sends a milestone event through CData::LogEvent:
// lifetime milestones once per installation (send1), daily ones at most once a
// calendar day (send2), first-day ones while the installation is younger than
// a day (send3). Milestone name: tag + threshold padded to 4 digits + meTagEnd
// (gd_game_end_0005_day).
//
// Each counter keeps a stored record of its own under "CashOutCheck" + tag +
// meTagEnd (the lifetime counters, whose meTagEnd is empty, under
// "CashOutCheck" + tag), so the three counters of a family count one level
// end once each.
#pragma once

#include <string>
#include <vector>

#include "sdk/analytics/CashOutEvenData.h"

namespace Velmaro::Analytics::CashOutCheck {

class EvenAnalyticBase {
 public:
  EvenAnalyticBase() = default;
  virtual ~EvenAnalyticBase() = default;

  // Loads this counter's stored record (or starts a fresh one) and stores it
  // back. Run once, right after construction.
  void Init();
  // Adds a, sends the milestones due, stores the record. Always true.
  bool addTime(double a);

  std::string getMyTag() const { return fxTag + meTag; }
  // The preferences key of this counter's record.
  std::string RecordKey() const { return prefsTag + getMyTag() + meTagEnd; }
  std::string MilestoneName(double threshold) const;
  const CashOutEvenData& Data() const { return myData; }
  const std::vector<double>& Thresholds() const { return fixTL; }

 protected:
  // The 66 thresholds every count family uses: 1 to 20, 25 to 100 by 5,
  // 110 to 300 by 10, then 320, 350, 370, 400, 420, 450, 470, 500, 600, 700.
  void UseStandardThresholds();

  std::string fxTag;
  std::string meTag = "EvenAnalyticBase";
  std::string meTagEnd;
  bool send1 = false;  // lifetime milestones on totalNum
  bool send2 = false;  // daily milestones on nowNum
  bool send3 = false;  // first-day milestones on totalNum
  std::vector<double> fixTL;

 private:
  // The name of the largest threshold not above v, or `name` when none is.
  std::string ThresholdSearch(double v, std::string name) const;
  void DailySend(const std::string& name);
  void Store();

  std::string prefsTag = "CashOutCheck";
  CashOutEvenData myData;
};

}  // namespace Velmaro::Analytics::CashOutCheck
