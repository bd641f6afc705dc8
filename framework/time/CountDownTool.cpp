/*
 * Counts elapsed time in each object while keeping the start stamps and the shared ad record in
 * preferences. The constructor resumes from a stored start or stores a new one; AddAD shortens
 * countdowns by moving those stored starts back. Methods that change the record load it again
 * before saving, since other objects write the same key.
 */
#include "framework/time/CountDownTool.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/time/StoredTime.h"

namespace framework {

template <class Copy>
BasicCountDown<Copy>::BasicCountDown() {
  LaodInfo();
}

template <class Copy>
BasicCountDown<Copy>::BasicCountDown(std::string tag, TimeSpan time) : Tag(std::move(tag)), _targetTime(time) {
  if (auto start = ReadStoredTime(StartKey(Tag))) {
    _nowTime = *start;
    // A 24-hour countdown started 5 hours ago resumes with 5 hours elapsed and 19 left.
    _valueTime = engine::Clock::Now() - _nowTime;
    LaodInfo();
    return;
  }
  _nowTime = NowToTheSecond();
  StoreTime(StartKey(Tag), _nowTime);
  LaodInfo();
  if (!_info.AD.count(Tag)) {
    // AddAD walks the tags in AD, so without this zero entry it would pass the new countdown by.
    _info.AD[Tag] = 0;
    SaveInfo();
  }
}

template <class Copy>
void BasicCountDown<Copy>::LaodInfo() {
  _info = InfoType{};
  if (!engine::Prefs::HasKey(InfoStr)) return;
  // A damaged record reads as far as it can; what is lost starts empty.
  engine::RecordRead read = engine::ReadRecord(_info, engine::Prefs::GetString(InfoStr));
  if (!read.Complete())
    engine::Log::Warning(std::string("preferences key '") + InfoStr + "' is not a whole countdown record");
}

template <class Copy>
void BasicCountDown<Copy>::SaveInfo() const {
  engine::Prefs::SetString(InfoStr, engine::WriteRecord(_info));
}

template <class Copy>
void BasicCountDown<Copy>::SetSpeedHour(int hour) {
  // Read anew: another countdown may have saved the shared record since.
  LaodInfo();
  if (_info.SpeedHour.count(Tag)) return;
  _info.SpeedHour[Tag] = hour;
  SaveInfo();
}

template <class Copy>
void BasicCountDown<Copy>::AddAD(int count) {
  if (!engine::Prefs::HasKey(InfoStr)) return;
  LaodInfo();
  std::vector<std::string> tags;
  for (const auto& [tag, ads] : _info.AD) tags.push_back(tag);
  for (const std::string& tag : tags) {
    _info.AD[tag] += count;
    auto speed = _info.SpeedHour.find(tag);
    if (speed == _info.SpeedHour.end()) continue;
    // With count 2 and a speed of 3 the start moves 6 hours earlier; the cast makes the product a
    // long long.
    if (auto start = ReadStoredTime(StartKey(tag)))
      StoreTime(StartKey(tag), *start - std::chrono::hours(static_cast<long long>(count) * speed->second));
  }
  SaveInfo();
}

template <class Copy>
int BasicCountDown<Copy>::GetAd() const {
  auto it = _info.AD.find(Tag);
  return it == _info.AD.end() ? 0 : it->second;
}

template <class Copy>
void BasicCountDown<Copy>::ClearData() {
  engine::Prefs::DeleteKey(StartKey(Tag));
  LaodInfo();
  _info.AD.erase(Tag);
  SaveInfo();
}

// The template bodies are in this file, so each copy needs its instantiation here to link.
template class BasicCountDown<CountDownToolCopy>;
template class BasicCountDown<NewCurrencyOrderRequestCopy>;

}  // namespace framework
