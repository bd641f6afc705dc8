/*
 * Keeps a running count in preferences and turns it into milestone events. Init has to come first:
 * it loads the record that addTime then changes in memory, compares with the thresholds and writes
 * back. Sent milestones are remembered apart from the record, under prefsTag plus the milestone
 * name: the integer 1 for a lifetime milestone, the date of sending for a daily or first-day one.
 */
#include "sdk/analytics/EvenAnalyticBase.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/LogUtility.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/GamePlayer.h"
#include "sdk/analytics/NumberText.h"

namespace Velmaro::Analytics::CashOutCheck {

namespace {

void Trace(const std::string& line) { Velmaro::LogUtility::instance()->Log(line); }

std::string Today() { return engine::Clock::FormatLocal(engine::Clock::Now(), "%Y-%m-%d"); }

// True when the stamp "yyyy-MM-dd HH:mm:ss" falls on today's local date; an
// unreadable stamp is not today.
bool IsToday(const std::string& stamp) {
  engine::Clock::TimePoint t;
  if (!engine::Clock::ParseLocal(stamp, t)) return false;
  return engine::Clock::FormatLocal(t, "%Y-%m-%d") == Today();
}

}  // namespace

void EvenAnalyticBase::UseStandardThresholds() {
  fixTL.clear();
  for (int t = 1; t <= 20; ++t) fixTL.push_back(t);
  for (int t = 25; t <= 100; t += 5) fixTL.push_back(t);
  for (int t = 110; t <= 300; t += 10) fixTL.push_back(t);
  for (int t : {320, 350, 370, 400, 420, 450, 470, 500, 600, 700}) fixTL.push_back(t);
}

std::string EvenAnalyticBase::MilestoneName(double threshold) const {
  return getMyTag() + PaddedWhole(threshold, 4) + meTagEnd;
}

void EvenAnalyticBase::Init() {
  const std::string key = RecordKey();
  const std::string tag = getMyTag();
  Trace(tag + " init ");
  if (engine::Prefs::HasKey(key)) {
    const std::string text = engine::Prefs::GetString(key);
    Trace(tag + " 存在: " + text);
    if (!CashOutEvenData::FromJson(text, myData)) {
      engine::Log::Warning("analytics: the counter record under " + key +
                           " cannot be read; the counter starts afresh and overwrites it");
      myData = CashOutEvenData();
    }
  } else {
    Trace(tag + " 不存在data ");
    myData = CashOutEvenData();
  }
  // Written back at once, so the key exists from the first run and an unreadable record is
  // replaced even if nothing is counted.
  Store();
}

// Relies on an ascending list: the match is the entry not above v whose successor is above it, or
// the last entry. With the standard list 27 gives 25, since the next entry is 30, and 1000 gives
// 700, while 0 matches nothing and returns name as passed in.
std::string EvenAnalyticBase::ThresholdSearch(double v, std::string name) const {
  for (size_t i = 0; i < fixTL.size(); ++i) {
    if (fixTL[i] <= v && (i + 1 == fixTL.size() || fixTL[i + 1] > v)) name = MilestoneName(fixTL[i]);
  }
  return name;
}

void EvenAnalyticBase::DailySend(const std::string& name) {
  // A milestone name has at least four characters from its padded threshold, so a text this short
  // means that no threshold was reached.
  if (name.size() <= 2) return;
  const std::string marker = prefsTag + name;
  const std::string today = Today();
  // The kind is tested before the text is read, so a marker stored as an integer counts as not
  // sent today.
  const bool sentToday = engine::Prefs::KindOf(marker) == engine::Prefs::Kind::String &&
                         engine::Prefs::GetString(marker) == today;
  if (sentToday) return;
  CData::LogEvent(name);
  engine::Prefs::SetString(marker, today);
}

bool EvenAnalyticBase::addTime(double a) {
  Trace("addTime:" + ShortestNumber(a));
  // The first change of a new day restarts the day count at a: after 7 yesterday, addTime(1)
  // leaves NowNum at 1 while TotalNum goes on growing.
  if (IsToday(myData.NowTimeStr()))
    myData.NowNum(myData.NowNum() + a);
  else
    myData.NowNum(a);
  myData.TotalNum(myData.TotalNum() + a);
  Trace("myData.TotalNum:" + ShortestNumber(myData.TotalNum()));
  Trace("myData.NowNum:" + ShortestNumber(myData.NowNum()));

  std::string name;
  if (send1) {
    name = ThresholdSearch(myData.TotalNum(), name);
    if (name.size() > 2) {
      Trace("TotalNum命中：" + name);
      const std::string marker = prefsTag + name;
      // The same threshold matches until the next one is reached, for example 25 at every count
      // from 25 to 29, so without the marker each of those counts would send the event again.
      if (!engine::Prefs::HasKey(marker)) {
        Trace("TotalNum 提交：" + name);
        CData::LogEvent(name);
        engine::Prefs::SetInt(marker, 1);
      }
    }
  }
  if (send2) {
    name = ThresholdSearch(myData.NowNum(), name);
    DailySend(name);
  }
  if (send3 && Velmaro::Ad::GamePlayer::Instance()->is24NewPlayer()) {
    name = ThresholdSearch(myData.TotalNum(), name);
    DailySend(name);
  }
  // The stamp moves only after the day comparison above; set earlier, it would make yesterday's
  // count carry on into today.
  myData.NowTimeStr(engine::Clock::NowLocalString());
  Store();
  return true;
}

void EvenAnalyticBase::Store() { engine::Prefs::SetString(RecordKey(), myData.ToJson()); }

}  // namespace Velmaro::Analytics::CashOutCheck
