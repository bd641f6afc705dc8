// A star milestone family: compares the player's star total with a threshold
// list and sends each reached milestone once per installation, to the
// attribution service through CData::sendTrackEven. Milestone name: tag +
// threshold padded to 3 digits (game_fix_005); the same text is the
// preferences key of its sent-once marker.
#pragma once

#include <string>
#include <vector>

namespace Velmaro::Analytics::SendEvenLog {

class EvenBase {
 public:
  EvenBase() = default;
  virtual ~EvenBase() = default;

  virtual void Init() {}
  std::string getMyTag() const { return fxTag + meTag; }
  // Sends every milestone that a has reached and that was not sent before, in
  // list order. Always true.
  bool updateTime(int a);
  std::string MilestoneName(int threshold) const;
  const std::vector<int>& Thresholds() const { return fixTL; }

 protected:
  std::string fxTag;
  std::string meTag = "EvenAnalyticBase";
  std::vector<int> fixTL;

 private:
  // Shared with the count milestones' key prefix; star markers do not use it.
  [[maybe_unused]] std::string prefsTag = "CashOutCheck";
};

}  // namespace Velmaro::Analytics::SendEvenLog
