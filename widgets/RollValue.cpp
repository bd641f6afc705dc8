#include "widgets/RollValue.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

namespace Velmaro::ToolUtil {

namespace rollvalue_detail {

// v (not negative) to two decimals, halves away from zero: "0.05", "12.50".
std::string TwoDecimals(double v) {
  const double cents = std::floor(v * 100 + 0.5);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", cents);
  std::string s = buf;
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  s.insert(s.size() - 2, ".");
  return s;
}

double RoundedToCents(double v) { return std::floor(v * 100 + 0.5) / 100; }

}  // namespace rollvalue_detail

void RollValue::Awake() {
  instance = this;
  tagDate0 = tagDate{};
  tagDate0.label = lab_value;
  tagDate0.timerFunction = [this] { rollValueTo(tagDate0); };
  tagDate1 = tagDate{};
  tagDate1.label = lab_value2;
  tagDate1.timerFunction = [this] { rollValueTo(tagDate1); };
}

void RollValue::Start() { addValueTo(tagDate0, 100, true, 1000); }

void RollValue::OnDisable() {
  for (tagDate* tag : {&tagDate0, &tagDate1})
    if (tag->isRolling) {
      setValue(tag->endValue, *tag);
      tag->routine = {};
    }
}

int64_t RollValue::GetTime() {
  const engine::Clock::TimePoint now = engine::Clock::Now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

void RollValue::setRollDuration(float duration) {
  if (duration > 0 && std::isfinite(duration)) rollDuration = duration;
}

void RollValue::addValue(tagDate& tag, float value, bool isRoll, float duration) {
  if (!isRoll) return;
  if (tag.isRolling) {
    tag.endValue += value;
    tag.startValue = tag.tempValue;
    tag.startTime = GetTime();
    setRollDuration(duration);
    tag.rollDuration = rollDuration;
    return;
  }
  tag.startValue = tag.tempValue = tag.endValue;
  tag.endValue += value;
  tag.startTime = GetTime();
  setRollDuration(duration);
  tag.rollDuration = rollDuration;
  if (tag.routine) StopRoutine(tag.routine);
  tag.isRolling = true;
  tag.routine = StartRoutine(Rolling(tag));
  // A roller that is not active cannot roll: the label shows its end at once.
  if (!tag.routine) setValue(tag.endValue, tag);
}

void RollValue::addValueTo(tagDate& tag, float value, bool isRoll, float duration) {
  addValue(tag, value - tag.endValue, isRoll, duration);
}

engine::Routine RollValue::Rolling(tagDate& tag) {
  while (tag.isRolling) {
    co_await engine::WaitForEndOfFrame{};
    if (tag.isRolling && tag.timerFunction) tag.timerFunction();
  }
  tag.routine = {};
}

void RollValue::rollValueTo(tagDate& tag) {
  // A device clock set back during the roll holds the label at its start.
  const double p = std::max(0.0, static_cast<double>(GetTime() - tag.startTime) / tag.rollDuration);
  tag.tempValue = static_cast<float>(tag.startValue + p * (tag.endValue - tag.startValue));
  if (p >= 1) {
    // Only this label ends: the other one, and this label's next roll, go on
    // from the values they show.
    setValue(tag.endValue, tag);
    tag.startValue = tag.tempValue = tag.endValue;
    return;
  }
  Show(tag, tag.tempValue);
}

void RollValue::setValue(float value, tagDate& tag) {
  tag.isRolling = false;
  tag.endValue = value;
  Show(tag, value);
}

void RollValue::Show(tagDate& tag, float value) {
  setLabel(prefix + formatMoney(value, point, false, false) + suffix, tag);
}

void RollValue::setLabel(const std::string& labStr, tagDate& tag) {
  if (!tag.label) return;
  if (auto* text = tag.label->GetComponent<engine::Text>()) text->text = labStr;
}

std::string RollValue::formatMoney(float num, float /*point*/, bool /*thousandPoint*/, bool hasRadix) {
  if (std::isnan(num)) return "NaN";
  if (std::isinf(num)) return num < 0 ? "-∞" : "∞";
  double a = std::fabs(static_cast<double>(num));
  std::string unit;
  if (hasRadix) {
    // The unit is chosen on the amount as it will be written, so that
    // rounding never gives six whole digits ("100000.00万" is "10.00亿").
    if (a >= 1e9 || rollvalue_detail::RoundedToCents(a / 1e4) >= 1e5) {
      a /= 1e8;
      unit = "亿";
    } else if (rollvalue_detail::RoundedToCents(a) >= 1e5) {
      a /= 1e4;
      unit = "万";
    }
  }
  std::string text = rollvalue_detail::TwoDecimals(a);
  // An amount that rounds to zero is written without a sign.
  if (num < 0 && text != "0.00") text.insert(0, "-");
  return text + unit;
}

void RollValue::Reflect(engine::Fields<RollValue>& f) {
  f("lab_value", &RollValue::lab_value)("lab_value2", &RollValue::lab_value2)("rollDuration", &RollValue::rollDuration)(
      "prefix", &RollValue::prefix)("suffix", &RollValue::suffix)("point", &RollValue::point);
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::RollValue, "Velmaro.ToolUtil.RollValue")
