// A countdown that watching ads shortens, and that survives restarts: its
// start is stored, so a countdown object made again later (after the program
// was closed, say) resumes with the time that passed already counted. Every
// countdown is named by a tag; all countdowns of one copy share one stored
// record of ad counts and of the hours one ad removes.
//
//   KQ::CountDownTool gift("Gift", std::chrono::hours(24));
//   gift.SetSpeedHour(2);               // each ad watched removes 2 hours
//   gift.AddAD(1);                      // takes effect when "Gift" is next made
//   if (!gift.IsResidueTime()) ...      // over
//
// Two copies with separate stores: KQ::CountDownTool (record under
// "CountDownTool") and Velmaro::CashOut::NewCurrencyOrderRequest (record under
// "NewCurrencyOrderRequest_Info"). A countdown's start is stored under its
// copy's name, a dot, its tag and "DateTime_Now" ("CountDownTool.GiftDateTime_Now"),
// so the two copies, and other stamps of the store, never share a key.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "engine/core/Clock.h"
#include "engine/json/Record.h"

namespace framework {

// The record all countdowns of one copy share: ads counted and hours per ad, by tag.
struct CountDownInfo {
  std::map<std::string, int> AD;
  std::map<std::string, int> SpeedHour;
  static void Describe(engine::RecordFields<CountDownInfo>& r) {
    r("AD", &CountDownInfo::AD)("SpeedHour", &CountDownInfo::SpeedHour);
  }
};

struct CountDownToolCopy {
  static constexpr const char* Name = "CountDownTool";
  static constexpr const char* InfoStr = "CountDownTool";
};
struct NewCurrencyOrderRequestCopy {
  static constexpr const char* Name = "NewCurrencyOrderRequest";
  static constexpr const char* InfoStr = "NewCurrencyOrderRequest_Info";
};

template <class Copy>
class BasicCountDown {
 public:
  using InfoType = CountDownInfo;
  using TimeSpan = std::chrono::system_clock::duration;
  static constexpr const char* InfoStr = Copy::InfoStr;

  // No countdown: only the shared record, read from the store.
  BasicCountDown();
  // Starts countdown tag of length time, or resumes it when it was started
  // before (a stored start that cannot be read counts as none).
  BasicCountDown(std::string tag, TimeSpan time);

  // The hours one ad removes from this countdown; the first speed set stays.
  void SetSpeedHour(int hour);
  // Counts count ads for every countdown of this copy, and moves the stored
  // start of each one that has a speed earlier by count x its speed. This
  // object's own elapsed time is unchanged: the next object made for a tag
  // sees the shortened countdown.
  void AddAD(int count);
  // The ads counted for this countdown; 0 when none are (after ClearData).
  int GetAd() const;
  // One second more elapsed; the owner calls it once per second.
  void CountDownUpdate() { _valueTime += _seconds; }
  // Time left; negative once the countdown is over.
  TimeSpan GetResidueTime() const { return _targetTime - _valueTime; }
  // True while time is left, and at exactly zero.
  bool IsResidueTime() const { return _targetTime >= _valueTime; }
  // Forgets this countdown's start and ad count (its speed stays).
  void ClearData();

  // The preferences key of a countdown's start.
  static std::string StartKey(const std::string& tag) { return std::string(Copy::Name) + "." + tag + "DateTime_Now"; }

  InfoType _info;
  std::string Tag;

 private:
  void LaodInfo();
  void SaveInfo() const;

  engine::Clock::TimePoint _nowTime{};
  TimeSpan _valueTime{};
  TimeSpan _targetTime{};
  TimeSpan _seconds = std::chrono::seconds(1);
};

extern template class BasicCountDown<CountDownToolCopy>;
extern template class BasicCountDown<NewCurrencyOrderRequestCopy>;

}  // namespace framework

namespace KQ {
using CountDownTool = framework::BasicCountDown<framework::CountDownToolCopy>;
}
namespace Velmaro::CashOut {
using NewCurrencyOrderRequest = framework::BasicCountDown<framework::NewCurrencyOrderRequestCopy>;
}
