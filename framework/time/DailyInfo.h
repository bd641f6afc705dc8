// DailyInfo: the daily reward streak. Tells whether today's reward may be
// claimed and counts the claims made on consecutive days, in cycles of seven.
// The last claim and the streak live in the store under "QD_DailyInfo" +
// "DateTime_Now" and "QD_DailyInfo" + "DateTime_Day".
//
//   KQ::DailyInfo daily;
//   if (daily.IsDaily()) { GiveReward(daily.GetDay() + 1); daily.Daily(); }
//
// Days are calendar days of local time. A missed day ends the streak: the
// check on that day answers false and starts again at 0, so the reward can be
// claimed from the next day on. After the seventh claim, the next day's check
// starts a new cycle at 0 and may be claimed that same day.
#pragma once

#include <chrono>
#include <string>

#include "engine/core/Clock.h"

namespace KQ {

class DailyInfo {
 public:
  using TimeSpan = std::chrono::system_clock::duration;
  static constexpr int kCycleDays = 7;

  DailyInfo();

  // May the daily reward be claimed now?
  bool IsDaily();
  // Claims made in the current cycle.
  int GetDay() const;
  // Claims today's reward: the streak grows by one, and today is the last claim.
  void Daily();
  // A test offset added to today (24: a claim made today may be claimed again).
  void SetTestHours(int hours) { _testDay = std::chrono::hours(hours); }

  const std::string Tag = "QD_DailyInfo";

 private:
  void Init();
  void SetDay(int day);
  std::string StampKey() const { return Tag + "DateTime_Now"; }
  std::string DayKey() const { return Tag + "DateTime_Day"; }

  engine::Clock::TimePoint _nowTime{};
  TimeSpan _valueTime{};
  TimeSpan _testDay{};
};

}  // namespace KQ

// The SDK's name for the same streak: one stored streak, one piece of code.
using QD_DailyInfo = KQ::DailyInfo;
