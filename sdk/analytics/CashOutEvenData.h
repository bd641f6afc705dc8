// The stored record of one milestone counter: the lifetime count, the count of
// the calendar day of the last change, and the time of that change. Stored as
// {"totalNum":N,"nowNum":N,"nowTimeStr":"yyyy-MM-dd HH:mm:ss"}, counts in their
// shortest form.
#pragma once

#include <string>
#include <utility>

namespace Velmaro::Analytics::CashOutCheck {

class CashOutEvenData {
 public:
  // Both counts 0, the time of change now.
  CashOutEvenData();

  double TotalNum() const { return totalNum; }
  void TotalNum(double v) { totalNum = v; }
  double NowNum() const { return nowNum; }
  void NowNum(double v) { nowNum = v; }
  const std::string& NowTimeStr() const { return nowTimeStr; }
  void NowTimeStr(std::string v) { nowTimeStr = std::move(v); }

  std::string ToJson() const;
  // Reads a stored record; false (out unchanged) when the text is not a JSON
  // object. A member that is missing or of the wrong type keeps its initial value.
  static bool FromJson(const std::string& text, CashOutEvenData& out);

 private:
  double totalNum = 0;
  double nowNum = 0;
  std::string nowTimeStr;
};

}  // namespace Velmaro::Analytics::CashOutCheck
