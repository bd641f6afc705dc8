// RollValue: rolls up to two labels (tagDate0 on lab_value, tagDate1 on
// lab_value2) from the value they show to a new one over rollDuration
// milliseconds of the device clock, linearly, whatever the frame rate or the
// game's time scale. The two labels roll independently, each over the
// duration its roll was started with. Each value is shown as prefix + formatMoney + suffix.
// formatMoney also writes large amounts in units of ten thousand ("万") or a
// hundred million ("亿").
//
//   RollValue::instance->addValueTo(RollValue::tagDate0, 250, true, 800);  // to 250 in 0.8 s
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "widgets/tagDate.h"

namespace Velmaro::ToolUtil {

class RollValue : public engine::Behaviour {
 public:
  // The most recently created roller, and the two labels it drives.
  inline static engine::Handle<RollValue> instance;
  inline static tagDate tagDate0;
  inline static tagDate tagDate1;

  RollValue() { _wantsFrameCalls = false; }

  // Adds value to the label's target (nothing at all when isRoll is false).
  // A label that is rolling goes on from the value it shows towards the new
  // target over a full rollDuration; an idle one starts from its last value.
  void addValue(tagDate& tag, float value, bool isRoll, float rollDuration);
  // Rolls the label to value.
  void addValueTo(tagDate& tag, float value, bool isRoll, float rollDuration);
  // Shows value at once and ends the label's roll.
  void setValue(float value, tagDate& tag);
  // Writes a text into the label as it stands.
  void setLabel(const std::string& labStr, tagDate& tag);
  void setPrefix(const std::string& value) { prefix = value; }
  void setSuffix(const std::string& value) { suffix = value; }
  void setPoint(float value) { point = value; }
  // Milliseconds; a duration that is not a positive number is ignored.
  void setRollDuration(float duration);
  // One frame of a roll: the value for the time elapsed, or the end value
  // (and the end of the roll) once rollDuration has passed.
  void rollValueTo(tagDate& tag);

  // The device's local date and time in milliseconds since 1970-01-01 00:00.
  static int64_t GetTime();
  // num with two decimals ("12.50", "-5.00"). With hasRadix, amounts of
  // 100000 and more in units of 万 (10^4), of 1000000000 and more in 亿
  // (10^8), so that at most five whole digits come before the unit:
  // 123456 is "12.35万", 2500000000 is "25.00亿". point and thousandPoint
  // have no effect.
  static std::string formatMoney(float num, float point, bool thousandPoint, bool hasRadix);

  engine::Handle<engine::GameObject> lab_value;
  engine::Handle<engine::GameObject> lab_value2;
  float rollDuration = 1000;
  std::string prefix;
  std::string suffix;
  float point = 0;

  static void Reflect(engine::Fields<RollValue>& f);

 protected:
  void Awake() override;
  void Start() override;
  // Disabling stops the rolls: each label under way shows its end value.
  void OnDisable() override;

 private:
  engine::Routine Rolling(tagDate& tag);
  void Show(tagDate& tag, float value);
};

}  // namespace Velmaro::ToolUtil
