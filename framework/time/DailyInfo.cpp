#include "framework/time/DailyInfo.h"

#include <ctime>

#include "engine/prefs/Prefs.h"
#include "framework/time/StoredTime.h"

namespace KQ {

namespace dailyinfo_detail {

using Duration = std::chrono::system_clock::duration;
constexpr std::chrono::hours kDay{24};

// The local wall-clock reading of t, as a distance from 1970-01-01 00:00
// local time: days between two readings are calendar days, whatever the
// daylight-saving changes between them.
Duration LocalReading(engine::Clock::TimePoint t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  return t.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff);
}

// The start of the local day of a reading.
Duration Midnight(Duration reading) { return std::chrono::floor<std::chrono::days>(reading); }

}  // namespace dailyinfo_detail

DailyInfo::DailyInfo() {
  auto stamp = framework::ReadStoredTime(StampKey());
  if (!stamp) {
    Init();
    return;
  }
  _nowTime = *stamp;
  IsDaily();
}

void DailyInfo::Init() {
  _nowTime = framework::NowToTheSecond();
  framework::StoreTime(StampKey(), _nowTime);
}

int DailyInfo::GetDay() const { return engine::Prefs::GetInt(DayKey(), 0); }

void DailyInfo::SetDay(int day) { engine::Prefs::SetInt(DayKey(), day); }

bool DailyInfo::IsDaily() {
  using namespace dailyinfo_detail;
  const Duration now = LocalReading(engine::Clock::Now());
  const Duration wholeSeconds = std::chrono::floor<std::chrono::seconds>(now);
  // Local midnight plus the fraction of the current second, plus the test offset.
  const Duration today = Midnight(now) + (now - wholeSeconds) + _testDay;
  const Duration lastDay = Midnight(LocalReading(_nowTime));
  _valueTime = today - lastDay;
  const auto days = std::chrono::duration_cast<std::chrono::days>(_valueTime).count();
  if (days <= 0) return false;  // claimed today already, or the clock went back
  if (days >= 2) {              // a day was missed
    SetDay(0);
    Init();
    return false;
  }
  // The day after the seventh claim starts a new cycle, and is claimable:
  // the last claim stays where it is until today's claim.
  if (GetDay() >= kCycleDays) SetDay(0);
  return true;
}

void DailyInfo::Daily() {
  SetDay(GetDay() + 1);
  Init();
}

}  // namespace KQ
