/*
 * Shows a countdown to a stored end time. OnEnable loads the end and switches the per-frame check
 * on, Start stores a new end when none can be read, and Update writes the time left until the end
 * comes, then calls TimeFinish and switches the check off.
 */
#include "framework/time/TimeReciprocal.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "framework/time/StoredTime.h"

namespace Velmaro::ToolUtil {

void TimeReciprocal::OnEnable() {
  if (auto end = framework::ReadStoredTime(_timeReciprocalKey)) {
    _orgTime = *end;
    _isTime = true;
  }
}

void TimeReciprocal::Start() {
  // A stored end that cannot be read is replaced, as if there were none.
  if (!framework::ReadStoredTime(_timeReciprocalKey)) SetNewStartTime();
}

void TimeReciprocal::SetNewStartTime() {
  framework::StoreTime(_timeReciprocalKey, framework::NowToTheSecond() + kSpan);
  // Loads the end just stored into _orgTime and sets _isTime, without which Update would return at
  // once.
  OnEnable();
}

void TimeReciprocal::Update() {
  if (!_isTime) return;
  _nowTime = engine::Clock::Now();
  if (_nowTime < _orgTime) {
    _valueDateTime = _orgTime - _nowTime;
    Show(FormatLeft(_valueDateTime));
    return;
  }
  Show(kFinishedText);
  TimeFinish();
  _isTime = false;
}

std::string TimeReciprocal::FormatLeft(std::chrono::system_clock::duration left) {
  using namespace std::chrono;
  // 255909 seconds give 71 hours, 4265 % 60 = 5 minutes and 9 seconds; a fraction of a second is
  // cut off.
  const long long total = duration_cast<seconds>(left).count();
  return std::to_string(total / 3600) + "h" + std::to_string(total / 60 % 60) + "m" + std::to_string(total % 60) + "s";
}

void TimeReciprocal::Show(const std::string& text) {
  if (engine::Text* label = _nowTimeText.Get()) label->text = text;
}

void TimeReciprocal::Reflect(engine::Fields<TimeReciprocal>& f) {
  f("_nowTimeText", &TimeReciprocal::_nowTimeText)("_timeReciprocalKey", &TimeReciprocal::_timeReciprocalKey);
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::TimeReciprocal, "Velmaro.ToolUtil.TimeReciprocal")
